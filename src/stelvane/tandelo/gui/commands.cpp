// The window's commands on files and views: open, save, find.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/common/io/fileio.h"
#include "stelvane/common/widgets/busycursor.h"
#include "stelvane/common/widgets/filedialogs.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/common/widgets/searchwidget.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/gui/texteditinput.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace stelvane::tandelo {

namespace {

// The name without its directory and its last suffix; a leading dot starts
// no suffix (".fasta" stays ".fasta").
QString stem(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    qsizetype first = 0;
    while (first < name.size() && name[first] == QLatin1Char('.')) ++first;
    return dot > first ? name.left(dot) : name;
}

}  // namespace

void Main::handleOpen(bool, const QString& fileName) {
    const QString name =
        fileName.isNull()
            ? widgets::askFileName({widgets::FileRequest::Open, this,
                                    title + QStringLiteral(" - Open File"), QDir::currentPath(),
                                    QStringLiteral("All Files (*)")})
            : fileName;
    if (name.isEmpty()) return;
    try {
        widgets::BusyCursor busy;  // a large file takes seconds to show
        textInput->previewPath(name, _preview_max);
    } catch (const std::exception& error) {
        fail(error);
        return;
    }
    pane[QStringLiteral("input")]->setFooter(textInput->get_footer_text());
    textOutput->clear();
    postAction(Action::Open, {}, {{QStringLiteral("file"), name}});
    setFile(name);
}

void Main::handleSave() {
    const QString proposed = (_file.isNull() ? QStringLiteral("sequence") : stem(_file)) +
                             QLatin1Char('-') + analysis->strategy + QStringLiteral(".fas");
    QString chosenFilter;
    const QString name = widgets::askFileName(
        {widgets::FileRequest::Save, this, title + QStringLiteral(" - Save Analysis"),
         QDir::currentPath() + QLatin1Char('/') + proposed, fileFilters(), &chosenFilter});
    if (name.isEmpty()) return;
    try {
        const Format format = formatForSave(name, chosenFilter);
        if (format == Format::Fasta)
            analysis->fetch(name);
        else
            writeAlignment(
                format,
                FileIO::open(analysis->results + QStringLiteral("/pre"), QStringLiteral("r"))
                    ->readAll(),
                name, analysis->strategy);
    } catch (const std::exception& error) {
        fail(error);
        return;
    }
    pane[QStringLiteral("output")]->labelFoot->setText(
        QStringLiteral("Saved aligned sequence to file: ") + quoted(QFileInfo(name).fileName()));
}

void Main::handleFind() {
    searchWidget->setFocus();
    searchWidget->selectAll();
}

void Main::handleFindNext() {
    const QString text = searchWidget->text();
    for (SeqEdit* view : std::initializer_list<SeqEdit*>{textInput, textOutput}) {
        if (view->find(text)) continue;
        view->moveCursor(QTextCursor::Start);
        view->find(text);
    }
}

}  // namespace stelvane::tandelo
