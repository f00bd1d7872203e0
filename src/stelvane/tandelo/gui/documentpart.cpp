// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/documentpart.h"

#include "stelvane/alignment/alignmentfasta.h"
#include "stelvane/alignment/alignmentmodel.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/widgets/recentfiles.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <future>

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

// A model of rows of one length holds an alignment only with a gap somewhere:
// sequences that merely have one length are still to be aligned.
AlignmentModelPtr alignmentOrNone(std::shared_ptr<const AlignmentModel> model, bool mustHaveGaps) {
    if (!model->isAligned() || model->rowCount() == 0) return nullptr;
    if (!mustHaveGaps) return model;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QByteArrayView row = model->row(r);
        if (row.contains('-') || row.contains('.')) return model;
    }
    return nullptr;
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
    const auto stale = [&ticket](qint64, qint64) { return !ticket.stale(); };
    // A byte-order mark would hide the first record from the preview's count,
    // and compressed text is no text to show.
    if ((!format || *format == Format::Fasta) && !needsDecoding(prefix)) {
        // Whether the rows are aligned is read beside the preview: neither needs the other.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        auto model = std::async(std::launch::async, [&] {
            return format ? AlignmentModel::fromFile(source, stale, &hash) : nullptr;
        });
        // Should the preview throw, the future's destructor waits for the model,
        // which reads through references to this frame.
        opened.preview = SeqEdit::readPreview(source, limit, true, &ticket);
        if (const auto read = model.get())
            opened.alignment = alignmentOrNone(std::move(read), true);
        if (opened.alignment) {
            opened.alignedPreview = opened.preview;
            opened.alignmentFormat = formatName(Format::Fasta);
            // A pipe's private copy goes with the window: only a file is a durable source.
            if (!opened.copy) opened.sha256 = hash.result();
        }
        return opened;
    }
    // Bad input is refused here, with its line, before any run.
    const QByteArray text = readNormalisedText(source);
    const Converted converted = toFasta(text, source);
    const auto dir = TemporaryDirectory::make(QStringLiteral("tandelo_open_"));
    const QString fasta = dir->path() + QStringLiteral("/input.fa");
    FileIO::open(fasta, QStringLiteral("w"))->writeBytes(converted.fasta);
    opened.preview = SeqEdit::readPreview(fasta, limit, true, &ticket);
    opened.format = formatName(converted.format);
    if (holdsAlignment(converted.format)) {
        const QByteArray aligned = readAligned(text, source).fasta;
        opened.alignment = alignmentOrNone(AlignmentModel::fromBytes(aligned, stale), false);
        if (opened.alignment) {
            const QString alignedFile = dir->path() + QStringLiteral("/aligned.fa");
            FileIO::open(alignedFile, QStringLiteral("w"))->writeBytes(aligned);
            opened.alignedPreview = SeqEdit::readPreview(alignedFile, limit, true, &ticket);
            opened.alignmentFormat = opened.format;
        }
    }
    return opened;
}

void DocumentPart::take(const QString& name, Opened opened) {
    file_ = name;
    copy_ = std::move(opened.copy);
    source_ = opened.source;
    stamp_ = opened.stamp;
    openedAlignment_ = opened.alignment ? QStringLiteral("%1 (%2)").arg(QFileInfo(name).fileName(),
                                                                        opened.alignmentFormat)
                                        : QString();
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
    saveAs(name, [&] {
        const Format format = formatForSave(name, chosenFilter);
        if (format == Format::Fasta)
            analysis.fetch(name);
        else
            writeAlignment(
                format,
                FileIO::open(analysis.results + QStringLiteral("/pre"), QStringLiteral("r"))
                    ->readAll(),
                name, analysis.strategy);
    });
}

void DocumentPart::save(const AlignmentModel& alignment, const QString& name,
                        const QString& chosenFilter) {
    saveAs(name, [&] {
        writeAlignment(formatForSave(name, chosenFilter), alignmentFasta(alignment), name);
    });
}

void DocumentPart::saveAs(const QString& name, const std::function<void()>& write) {
    try {
        write();
    } catch (const std::exception& error) {
        throw RuntimeError(QStringLiteral("The alignment could not be saved as %1.\n%2")
                               .arg(name, Error::of(error)->message()));
    }
    unsaved_ = false;
}

}  // namespace stelvane::tandelo
