// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// A small tool window made of the kit's dialog pieces, under the window's
// colour scheme, to look at; not a test.
//
//   dialogsdemo shot.png            saves the window as a PNG (offscreen works)
//   dialogsdemo                     shows it until closed (asks before quitting)
#include "stelvane/common/resources/resources.h"
#include "stelvane/common/widgets/dialogs.h"
#include "stelvane/common/widgets/graphics.h"
#include "stelvane/common/widgets/layouts.h"
#include "stelvane/common/widgets/searchwidget.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

using namespace stelvane;
using namespace stelvane::widgets;

namespace {

// Builds one window from a header bar, a strategy strip and two text panels in a splitter, and
// either shows it or saves a picture of it. main sets the application palette first, so that every
// widget made after it starts out with the scheme's colours. Three helpers then each build a piece
// as a child of the window, and main's layout stacks the pieces. With a path argument the picture
// is taken from a timer once the event loop runs, and the exit code tells whether it was saved.
void installScheme() {
    const std::pair<QPalette::ColorRole, const char*> roles[] = {
        {QPalette::Window, "#eff1ee"},
        {QPalette::WindowText, "#454241"},
        {QPalette::Base, "#ffffff"},
        {QPalette::Text, "#454241"},
        {QPalette::Button, "#eff1ee"},
        {QPalette::ButtonText, "#454241"},
        {QPalette::Light, "#ffffff"},
        {QPalette::Midlight, "#e1e0de"},
        {QPalette::Mid, "#abaaa8"},
        {QPalette::Dark, "#8b8d8a"},
        {QPalette::Shadow, "#655c5d"},
        {QPalette::Highlight, "#ee4e5f"},
        {QPalette::HighlightedText, "#ffffff"},
    };
    QPalette palette = QApplication::palette();
    for (const auto& [role, color] : roles) {
        // Active and Inactive get the same colour, so the window looks the same with and without
        // the focus. The Disabled group keeps the style's own values, except for the two text
        // roles set after the loop.
        palette.setColor(QPalette::Active, role, QColor(color));
        palette.setColor(QPalette::Inactive, role, QColor(color));
    }
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor("#8b8d8a"));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor("#abaaa8"));
    QApplication::setPalette(palette);
}

Header* header(QWidget* parent) {
    // Both maps replace the same two keys, so one drawing file gives the enabled and the disabled
    // look of a button.
    const ColorMap normal = {{"#000", "#454241"}, {"#f00", "#ee4e5f"}};
    const ColorMap disabled = {{"#000", "#abaaa8"}, {"#f00", "#eb6a4a"}};
    auto* bar = new Header(parent);
    bar->setLogoTool(
        VectorPixmap(resources::get_common("icons/svg/arrow-right.svg"), QSize(48, 48), normal));
    bar->setLogoProject(QPixmap(resources::get_common("logos/stelvane-micrologo.png")));
    bar->setDescription("Multiple sequence alignment");
    bar->setCitation("Alignment engine by its authors\nInterface by the toolkit's makers");
    for (const char* name : {"open", "save", "run", "stop"}) {
        const QString path = resources::get_common(QString("icons/svg/%1.svg").arg(name));
        QString text = QString::fromLatin1(name);
        text[0] = text[0].toUpper();
        QAction* action = bar->toolbar->addAction(
            VectorIcon(path, {{QIcon::Normal, normal}, {QIcon::Disabled, disabled}}), text);
        // The comparison is with the capitalised text: "save" has become "Save" by now. That one
        // action stays disabled, which puts the Disabled icon beside the Normal ones.
        action->setEnabled(text != "Save");
    }
    return bar;
}

Subheader* subheader(QWidget* parent) {
    auto* strip = new Subheader(parent);
    // setStyleSheet replaces the whole sheet, so the radio button rule is appended to the one the
    // strip already carries.
    strip->setStyleSheet(strip->styleSheet() +
                         " QRadioButton { padding-right: 12px; padding-top: 2px; }");
    auto* label = new QLabel("Strategy:", strip);
    label->setStyleSheet(
        "QLabel { color: palette(Shadow); font-size: 12px; font-weight: 600; letter-spacing: 1px;"
        " padding: 4px 4px 6px 4px; border: none; }");
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addSpacing(4);
    layout->addWidget(label);
    layout->addSpacing(16);
    for (const char* text : {"Auto", "FFT-NS-1", "G-INS-i"}) {
        auto* radio = new QRadioButton(text, strip);
        // Radio buttons under one parent exclude each other, so checking "Auto" is enough to give
        // the group its single choice.
        radio->setChecked(QString(text) == "Auto");
        layout->addWidget(radio);
    }
    // The stretch takes the spare width and pushes the search field to the right end of the strip.
    layout->addStretch(1);
    layout->addWidget(new SearchWidget(strip));
    layout->addSpacing(4);
    return strip;
}

Panel* pane(QWidget* parent, const QString& title, const QString& text,
            const std::optional<QString>& flag, const QString& footer) {
    auto* panel = new Panel(parent);
    panel->setTitle(title);
    // std::nullopt leaves the flag hidden, as for the input pane; the results pane passes
    // "OUTDATED" and shows it.
    panel->setFlag(flag);
    panel->setFooter(footer);
    panel->labelFoot->setAlignment(Qt::AlignLeft);
    auto* edit = new QPlainTextEdit(text, panel);
    panel->body->addWidget(edit);
    // Without margins the editor reaches the edges of the panel's body.
    panel->body->setContentsMargins(0, 0, 0, 0);
    return panel;
}

}  // namespace

int main(int argc, char** argv) {
    // QApplication takes argc by reference and removes the options it knows, such as -platform
    // offscreen, so the argc and argv[1] read further down hold the tool's own arguments.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    installScheme();

    ToolDialog window;
    window.setWindowTitle("Tandelo - From Text");
    auto* splitter = new QSplitter(Qt::Horizontal, &window);
    splitter->addWidget(pane(&window, "‣ Input - From Text", ">one\nACGTTGCA\n>two\nACGTGCA\n",
                             std::nullopt, "Input will be taken from raw text"));
    splitter->addWidget(pane(&window, "‣ Results [G-INS-i]", ">one\nACGTTGCA\n>two\nACGT-GCA\n",
                             QString("OUTDATED"), "2 sequences, 8 columns"));
    splitter->setStyleSheet("QSplitter::handle { height: 8px; }");
    splitter->setContentsMargins(8, 4, 8, 4);

    auto* layout = new QVBoxLayout(&window);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header(&window), 0);
    layout->addWidget(subheader(&window), 0);
    layout->addSpacing(8);
    // The splitter is the one row with a stretch factor, so it gets the extra height when the
    // window grows, while the header and the strip keep theirs.
    layout->addWidget(splitter, 1);
    window.resize(960, 540);

    if (argc < 2) {
        window.show();
        return app.exec();
    }
    window.show();
    // A zero timer fires only once the event loop runs, that is inside the exec below. Calling
    // app.exit before exec had started would have no effect. The references captured here stay
    // valid because main does not return before exec does.
    QTimer::singleShot(0, &window, [&] {
        const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
        std::fprintf(stderr, "%s\n", saved ? "saved" : "could not save");
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
