// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/documentpart.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/widgets/recentfiles.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

DocumentPart::DocumentPart(QWidget* window)
    : QObject(window), recentFiles_(new RecentFilesMenu(QStringLiteral("recent"), window)) {
    setObjectName(QStringLiteral("document"));
}

DocumentPart::Opened DocumentPart::read(const QString& name, qsizetype limit,
                                        const LatestTask::Ticket& ticket, const ReadStop& stop) {
    Opened opened;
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
    // A byte-order mark would hide the first record from the preview's count,
    // and compressed text is no text to show.
    if ((!format || *format == Format::Fasta) && !needsDecoding(prefix)) {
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

void DocumentPart::take(const QString& name, Opened opened) {
    file_ = name;
    copy_ = std::move(opened.copy);
    source_ = opened.source;
    stamp_ = opened.stamp;
    if (!copy_) recentFiles_->add(name);  // a pipe has nothing more to give another time
}

bool DocumentPart::changedOnDisk() const {
    return !file_.isNull() && stamp_ && FileStamp::of(file_) != stamp_;
}

std::shared_ptr<ReadStop> DocumentPart::newStop() {
    stopReading();
    stop_ = std::make_shared<ReadStop>();
    return stop_;
}

void DocumentPart::stopReading() {
    if (stop_) stop_->stop();
}

QString DocumentPart::proposedSaveName(const QString& strategy) const {
    // A double quote would make the dialog read a list of names.
    QString proposed = (file_.isNull() ? QStringLiteral("sequence") : stem(file_)) +
                       QLatin1Char('-') + strategy + QStringLiteral(".fas");
    proposed.replace(QLatin1Char('"'), QLatin1Char('_'));
    const QString folder = file_.isNull() ? QDir::currentPath() : QFileInfo(file_).absolutePath();
    return folder + QLatin1Char('/') + proposed;
}

void DocumentPart::save(const MultipleSequenceAlignment& analysis, const QString& name,
                        const QString& chosenFilter) {
    try {
        const Format format = formatForSave(name, chosenFilter);
        if (format == Format::Fasta)
            analysis.fetch(name);
        else
            writeAlignment(
                format,
                FileIO::open(analysis.results + QStringLiteral("/pre"), QStringLiteral("r"))
                    ->readAll(),
                name, analysis.strategy);
    } catch (const std::exception& error) {
        throw RuntimeError(QStringLiteral("The alignment could not be saved as %1.\n%2")
                               .arg(name, Error::of(error)->message()));
    }
    unsaved_ = false;
}

}  // namespace stelvane::tandelo
