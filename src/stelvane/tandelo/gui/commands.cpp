// The window's commands on files and views: open, save, find.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/widgets/filedialogs.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/common/widgets/searchwidget.h"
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

const QString kFlagPreview = QStringLiteral("PREVIEW");
const QString kFlagPreviewTip = QStringLiteral(
    "The file is too large to show whole: only its top is shown, and it cannot be edited. "
    "Run aligns the whole file.");

}  // namespace

void Main::handleOpen(bool, const QString& fileName) {
    const QString name =
        fileName.isNull()
            ? widgets::askFileName({widgets::FileRequest::Open, this,
                                    title + QStringLiteral(" - Open File"), QDir::currentPath(),
                                    QStringLiteral("All Files (*)")})
            : fileName;
    if (name.isEmpty()) return;
    _prepare.cancel();  // a run being prepared would take the text being replaced
    _inputBusy.emplace();
    Panel* input = pane[QStringLiteral("input")];
    showLoading(input, _inputFootCovered, QFileInfo(name).fileName());
    _inputLoad.onProgress = [this, input, name](qint64 done, qint64 total) {
        if (total > 0)
            input->setFooter(
                QStringLiteral("Loading %1... %2%")
                    .arg(QFileInfo(name).fileName(), QString::number(100 * done / total)));
    };
    const qsizetype limit = _preview_max;
    _inputLoad.start<Preview>(
        [name, limit](const LatestTask::Ticket& ticket) {
            return SeqEdit::readPreview(name, limit, true, &ticket);
        },
        [this, name, input](Preview preview) {
            endLoading(input, _inputFootCovered);
            showOpened(name, std::move(preview));
            _inputBusy.reset();
        },
        [this, input](std::exception_ptr error) {
            _inputBusy.reset();
            endLoading(input, _inputFootCovered);
            fail(*Error::from(error));
        });
}

void Main::showOpened(const QString& name, Preview preview) {
    Panel* input = pane[QStringLiteral("input")];
    textInput->showPreview(std::move(preview));
    input->setFooter(textInput->get_footer_text());
    textOutput->clear();
    postAction(Action::Open, {}, {{QStringLiteral("file"), name}});
    setFile(name);
    input->setFlag(textInput->overflow ? std::optional<QString>(kFlagPreview) : std::nullopt);
    input->setFlagTip(textInput->overflow ? std::optional<QString>(kFlagPreviewTip) : std::nullopt);
}

void Main::showLoading(Panel* where, std::optional<QString>& covered, const QString& what) {
    if (!covered) covered = where->footer().value_or(QString());
    where->setFooter(QStringLiteral("Loading %1...").arg(what));
}

void Main::endLoading(Panel* where, std::optional<QString>& covered) {
    if (covered) where->setFooter(*std::exchange(covered, std::nullopt));
}

void Main::handleSave() {
    // A double quote would make the dialog read a list of names.
    QString proposed = (_file.isNull() ? QStringLiteral("sequence") : stem(_file)) +
                       QLatin1Char('-') + analysis->strategy + QStringLiteral(".fas");
    proposed.replace(QLatin1Char('"'), QLatin1Char('_'));
    const QString folder = _file.isNull() ? QDir::currentPath() : QFileInfo(_file).absolutePath();
    QString name = widgets::askFileName(
        {widgets::FileRequest::Save, this, title + QStringLiteral(" - Save Analysis"),
         folder + QLatin1Char('/') + proposed, QStringLiteral("Fasta sequence (*.fas)")});
    if (name.isEmpty()) return;
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".fas");
    try {
        analysis->fetch(name);
    } catch (const std::exception& error) {
        fail(RuntimeError(QStringLiteral("The alignment could not be saved as %1.\n%2")
                              .arg(name, QString::fromUtf8(error.what()))));
        return;
    }
    _unsaved = false;
    pane[QStringLiteral("output")]->labelFoot->setText(
        QStringLiteral("Saved aligned sequence to file: ") + quoted(QFileInfo(name).fileName()));
}

void Main::handleFind() {
    searchWidget->setFocus();
    searchWidget->selectAll();
}

}  // namespace stelvane::tandelo
