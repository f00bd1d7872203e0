// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's commands on files and views: open, save, find.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/widgets/filedialogs.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/common/widgets/recentfiles.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/core/textfile.h"
#include "stelvane/tandelo/gui/findpart.h"
#include "stelvane/tandelo/gui/runpart.h"
#include "stelvane/tandelo/gui/texteditinput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <cstring>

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

// A FIFO or a pipe gives its bytes once: they are copied, as they come, to a
// private file that the preview, the count and the run then read. The copy keeps
// the name, which tells the format of some files. `stop` ends a wait for a
// writer that never comes.
QString copyOnce(const QString& name, const QString& folder, const ReadStop& stop,
                 const LatestTask::Ticket& ticket) {
    const QString copy = folder + QLatin1Char('/') + QFileInfo(name).fileName();
    UniqueFd out = openPath(copy, O_WRONLY | O_CREAT | O_EXCL, 0600);
    readEachUnlessStopped(name, stop, [&](const char* data, qsizetype size) {
        if (std::memchr(data, '\0', size_t(size))) refuseBinary(name);  // /dev/zero ends here
        writeAll(out.get(), data, size, copy);
        return !ticket.stale();
    });
    out.close(copy);
    if (ticket.stale()) throw CancelledError();
    return copy;
}

bool isRegularOrMissing(const QString& name) {
    struct stat found {};
    return ::stat(encodePath(name).constData(), &found) != 0 || S_ISREG(found.st_mode) ||
           S_ISDIR(found.st_mode);
}

}  // namespace

const QString Main::openAdvice = QStringLiteral(
    "Check that the file exists, that you may read it, and that it holds sequences as text, "
    "then open it again.");
const QString Main::saveAdvice =
    QStringLiteral("Choose a folder you may write to, on a disk with room, and save again.");

Main::OpenedFile Main::readOpened(const QString& name, qsizetype limit,
                                  const LatestTask::Ticket& ticket, const ReadStop& stop) {
    OpenedFile opened;
    QString source = name;
    if (isRegularOrMissing(name)) {
        opened.stamp = FileStamp::of(name);  // before the reading: a change meanwhile counts
    } else {
        opened.copy = TemporaryDirectory::make(QStringLiteral("tandelo_input_"));
        source = opened.source = copyOnce(name, opened.copy->path(), stop, ticket);
    }
    QFile file(source);
    const QByteArray prefix = file.open(QIODevice::ReadOnly) ? file.read(1 << 16) : QByteArray();
    const std::optional<Format> format = detectFormat(prefix, name);
    if (!format || *format == Format::Fasta) {
        opened.preview = SeqEdit::readPreview(source, limit, true, &ticket);
        return opened;
    }
    // Bad input is refused here, with its line, before any run.
    const Converted converted = toFasta(source);
    const auto dir = TemporaryDirectory::make(QStringLiteral("tandelo_open_"));
    const QString fasta = dir->path() + QStringLiteral("/input.fa");
    FileIO::open(fasta, QStringLiteral("w"))->writeBytes(converted.fasta);
    opened.preview = SeqEdit::readPreview(fasta, limit, true, &ticket);
    opened.format = formatName(converted.format);
    return opened;
}

std::shared_ptr<ReadStop> Main::newInputStop() {
    if (_inputStop) _inputStop->stop();
    _inputStop = std::make_shared<ReadStop>();
    return _inputStop;
}

void Main::loadInput(LatestTask& task, const QString& name, std::function<void()> then) {
    _inputBusy.emplace();
    Panel* input = panes_->panel(Pane::Input);
    showLoading(input, _inputFootCovered, QFileInfo(name).fileName());
    task.onProgress = [input, name](qint64 done, qint64 total) {
        if (total > 0)
            input->setFooter(
                QStringLiteral("Loading %1... %2%")
                    .arg(QFileInfo(name).fileName(), QString::number(100 * done / total)));
    };
    const qsizetype limit = _preview_max;
    std::shared_ptr<ReadStop> stop;
    try {
        stop = newInputStop();
    } catch (const std::exception& error) {
        _inputBusy.reset();
        endLoading(input, _inputFootCovered);
        fail(error, openAdvice);
        return;
    }
    task.start<OpenedFile>(
        [name, limit, stop](const LatestTask::Ticket& ticket) {
            return readOpened(name, limit, ticket, *stop);
        },
        [this, name, input, then = std::move(then)](OpenedFile opened) {
            endLoading(input, _inputFootCovered);
            showOpened(name, std::move(opened));
            _inputBusy.reset();
            if (then) then();
        },
        [this, input](std::exception_ptr error) {
            _inputBusy.reset();
            endLoading(input, _inputFootCovered);
            fail(*Error::from(error), openAdvice);
        });
}

void Main::handleOpen(bool, const QString& fileName) {
    const QString name =
        fileName.isNull()
            ? widgets::askFileName({widgets::FileRequest::Open, this,
                                    title + QStringLiteral(" - Open File"), recentFiles->folder(),
                                    QStringLiteral("All Files (*)")})
            : fileName;
    if (name.isEmpty()) return;
    _prepare.cancel();  // a run being prepared would take the text being replaced
    loadInput(_inputLoad, name, {});
}

void Main::showOpened(const QString& name, OpenedFile opened) {
    Panel* input = panes_->panel(Pane::Input);
    panes_->textInput()->showPreview(std::move(opened.preview));
    input->setFooter(panes_->textInput()->get_footer_text());
    panes_->textOutput()->clear();
    panes_->outputPane()->setModel(nullptr);
    postAction(Action::Open, {},
               {{QStringLiteral("file"), name}, {QStringLiteral("format"), opened.format}});
    setFile(name);
    _inputCopy = std::move(opened.copy);
    _inputSource = opened.source;
    _inputStamp = opened.stamp;
    if (!_inputCopy) recentFiles->add(name);  // a pipe has nothing more to give another time
    input->setFlag(panes_->textInput()->overflow ? std::optional<QString>(kFlagPreview)
                                                 : std::nullopt);
    input->setFlagTip(panes_->textInput()->overflow ? std::optional<QString>(kFlagPreviewTip)
                                                    : std::nullopt);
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
                       QLatin1Char('-') + runs_->analysis().strategy + QStringLiteral(".fas");
    proposed.replace(QLatin1Char('"'), QLatin1Char('_'));
    const QString folder = _file.isNull() ? QDir::currentPath() : QFileInfo(_file).absolutePath();
    QString chosenFilter;
    QString name = widgets::askFileName(
        {widgets::FileRequest::Save, this, title + QStringLiteral(" - Save Analysis"),
         folder + QLatin1Char('/') + proposed, fileFilters(), &chosenFilter});
    if (name.isEmpty()) return;
    // A name typed without a suffix gets the chosen format's.
    if (QFileInfo(name).suffix().isEmpty())
        name = chosenFilter.isEmpty() ? name + QStringLiteral(".fas")
                                      : widgets::withFilterSuffix(name, chosenFilter);
    try {
        const Format format = formatForSave(name, chosenFilter);
        if (format == Format::Fasta)
            runs_->analysis().fetch(name);
        else
            writeAlignment(format,
                           FileIO::open(runs_->analysis().results + QStringLiteral("/pre"),
                                        QStringLiteral("r"))
                               ->readAll(),
                           name, runs_->analysis().strategy);
    } catch (const std::exception& error) {
        fail(RuntimeError(QStringLiteral("The alignment could not be saved as %1.\n%2")
                              .arg(name, Error::of(error)->message())),
             saveAdvice);
        return;
    }
    _unsaved = false;
    panes_->panel(Pane::Output)
        ->labelFoot->setText(QStringLiteral("Saved aligned sequence to file: ") +
                             quoted(QFileInfo(name).fileName()));
}

void Main::handleFind() {
    find_->focus();
}

void Main::handleFindNext() {
    find_->findNext();
}

}  // namespace stelvane::tandelo
