// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/helpcommands.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/widgets/actionhints.h"
#include "stelvane/tandelo/core/formats/f2cl.h"
#include "stelvane/tandelo/version.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace stelvane::tandelo {

namespace {

// Makes the Help, About and Quit actions of a window and shows the first two texts as Markdown
// dialogs. The guide is the fixed text here followed by bullets gathered by walking the window's
// menu at the moment Help is triggered, so it lists the menu as it stands then. The credits are
// likewise put together at each trigger, from version constants and a lookup that may throw. Both
// texts end in show(), which keeps at most one open dialog for each.
const char kGuide[] =
    "## Aligning sequences\n\n"
    "1. **Open** a file (FASTA, GenBank, EMBL, FASTQ, Clustal, Stockholm, PHYLIP or NEXUS), "
    "drop one on the input, or paste sequences into it.\n"
    "2. Choose a **strategy**: *Auto* decides by the input's size; *FFT-NS-1* is fast, for "
    "thousands of sequences; *G-INS-i* is slow and accurate, for up to a few hundred. "
    "*More...* offers every other method of MAFFT, each with when to use it.\n"
    "3. **Run**. MAFFT's progress fills the log; **Stop** cancels the run.\n"
    "4. The result shows as a coloured grid (or as text: *Alignment view*). Point at a "
    "cell for its name, column and residue; drag or Shift+arrows select; the grid's context "
    "menu copies the selection as FASTA and exports the view as a picture.\n"
    "5. **Save** writes the alignment as FASTA, Clustal, PHYLIP, NEXUS or Stockholm.\n\n"
    "The search field finds names and sequences in both panes, a motif also across line "
    "ends and, in the result, across gaps.\n\n"
    "## Commands\n\n";

// "&Open" as a person reads it.
QString plain(const QAction* action) {
    return QString(action->text()).remove(QLatin1Char('&'));
}

// Walks the menu depth first and appends to `out`, so a submenu's commands appear in its place, at
// the same bullet level and without its title.
void listCommands(const QMenu* menu, QString& out) {
    for (const QAction* action : menu->actions()) {
        if (action->menu()) {
            listCommands(action->menu(), out);
            continue;
        }
        // A section heading such as "View" is a separator that has a text, so the test for an
        // empty text alone would list it as a command.
        if (action->isSeparator() || action->text().isEmpty()) continue;
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        // "&Open" with Ctrl+O becomes "- Open: **Ctrl+O**"; without a shortcut it is just "-
        // Open".
        out += QStringLiteral("- %1%2\n")
                   .arg(plain(action),
                        keys.isEmpty() ? QString() : QStringLiteral(": **%1**").arg(keys));
    }
}

// The window owns the action, but its shortcut works only once the action is added to a widget, as
// the caller does with the menu.
QAction* command(QWidget* window, const char* name, const char* text, const QKeySequence& key,
                 const char* tip) {
    auto* action = new QAction(QString::fromUtf8(text), window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setStatusTip(QString::fromUtf8(tip));
    // Last, because the helper is given only the action and can use only what is already set on
    // it.
    widgets::tipWithShortcut(action);
    return action;
}

}  // namespace

// The menu is only stored here, so the caller can add these same actions to it afterwards and the
// guide still lists them.
HelpCommands::HelpCommands(QWidget* window, QMenu* menu)
    : QObject(window),
      help(command(window, "help", "&Help", QKeySequence::HelpContents,
                   "How to align, and every command with its shortcut")),
      about(command(window, "about", "&About Tandelo", QKeySequence(),
                    "Versions, citations and licences")),
      // Ctrl+Q by name: the platform's standard Quit key is empty on some desktops.
      quit(
          command(window, "quit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), "Close the window")),
      window_(window),
      menu_(menu) {
    connect(help, &QAction::triggered, this,
            [this] { show(guideShown_, QStringLiteral("Help"), guide()); });
    connect(about, &QAction::triggered, this,
            [this] { show(creditsShown_, QStringLiteral("About Tandelo"), credits()); });
    // The window's close: it asks whatever would be lost, as a close by the desktop does.
    connect(quit, &QAction::triggered, window, &QWidget::close);
}

QString HelpCommands::guide() const {
    QString text = QString::fromUtf8(kGuide);
    // The fixed text ends with the "Commands" heading, so the bullets have to come straight after
    // it.
    listCommands(menu_, text);
    text += QStringLiteral(
        "- Zoom with Ctrl+wheel too; arrows, Page Up/Down, Home and End move the grid\n"
        "- Copy: **Ctrl+C**, Select All: **Ctrl+A** (in the grid)\n");
    return text;
}

QString HelpCommands::credits() {
    QString mafft;
    try {
        mafft = QString::fromLatin1(formats::f2clVersion());
    } catch (const std::exception& error) {
        // A failed lookup must not keep About from opening: the reason takes the version's place
        // in the heading.
        mafft = QStringLiteral("not found (%1)").arg(Error::of(error)->message());
    }
    // One arg() call fills all three places in a single pass, so a "%1" inside an error message
    // stays as it is.
    return QStringLiteral(
               "## Tandelo %1\n\n"
               "Multiple sequence alignment with the MAFFT engine. Released %2 under the BSD "
               "3-Clause licence, by Stelvane.\n\n"
               "## MAFFT %3\n\n"
               "The alignments are MAFFT's, by Kazutaka Katoh, distributed under the BSD "
               "licence. When you publish them, please cite:\n\n"
               "Katoh K., Standley D. M. (2013). MAFFT multiple sequence alignment software "
               "version 7: improvements in performance and usability. *Molecular Biology and "
               "Evolution* 30:772-780. doi:10.1093/molbev/mst010\n")
        .arg(QLatin1String(kTandeloVersion), QLatin1String(kTandeloReleaseDate), mafft);
}

// `shown` refers to the caller's member, so the dialog is remembered between calls. While it is
// open, a further call ignores `markdown` and only brings it forward.
void HelpCommands::show(QPointer<QDialog>& shown, const QString& title, const QString& markdown) {
    if (!shown) {
        shown = new QDialog(window_);
        shown->setObjectName(title);
        // Closing deletes the dialog, which clears the QPointer; the next call then builds a new
        // one with fresh text.
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->setWindowTitle(window_->windowTitle().section(QLatin1Char(' '), 0, 0) +
                              QStringLiteral(" - ") + title);
        auto* text = new QTextBrowser(shown);
        text->setOpenExternalLinks(true);
        text->setMarkdown(markdown);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, shown);
        // The Close button has the reject role, so the box emits rejected, not accepted.
        connect(buttons, &QDialogButtonBox::rejected, shown, &QDialog::reject);
        auto* layout = new QVBoxLayout(shown);
        layout->addWidget(text, 1);
        layout->addWidget(buttons);
        shown->resize(560, 480);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

}  // namespace stelvane::tandelo
