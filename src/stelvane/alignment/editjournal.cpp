// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/editjournal.h"

#include "stelvane/alignment/journalformat.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/filestamp.h"
#include "stelvane/common/io/rawio.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QUuid>

namespace stelvane {

namespace {
// Stands first in the serialised source, and deserialise refuses any other value, so a change to
// the fields or their order needs a new number.
constexpr quint8 kSourceVersion = 1;

// Writes the alignment as FASTA, one line of cells a row, in chunks of about 1 MiB so that the
// text is not held in memory whole. It returns only once the data is synced.
void writeBase(const QString& path, const AlignmentModel& base) {
    const UniqueFd out = openPath(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QByteArray chunk;
    const auto flush = [&] {
        writeAll(out.get(), chunk, path);
        chunk.clear();
    };
    for (int r = 0; r < base.rowCount(); ++r) {
        chunk.append('>').append(base.nameBytes(r)).append('\n').append(base.row(r)).append('\n');
        if (chunk.size() >= (1 << 20)) flush();
    }
    flush();
    if (::fdatasync(out.get()) != 0) throwErrno(QStringLiteral("Cannot write %1").arg(path));
}
}  // namespace

// The size and modification time are taken from the file now; the hash is the caller's and is not
// compared with the file here.
JournalSource JournalSource::ofFile(const QString& path, QByteArray sha256, QString displayName) {
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    if (!stamp)
        throw FileError(
            QStringLiteral("Cannot look at %1; the edits cannot be journalled.").arg(path));
    return {path,
            stamp->size,
            stamp->modifiedSeconds,
            stamp->modifiedNanoseconds,
            std::move(sha256),
            std::move(displayName)};
}

// The path stays empty, which is how create() knows that a base alignment must be written.
JournalSource JournalSource::unsaved(QString displayName) {
    JournalSource source;
    source.displayName = std::move(displayName);
    return source;
}

QByteArray JournalSource::serialise() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the bytes the same whichever Qt writes or reads them;
    // deserialise must set the same one.
    out.setVersion(QDataStream::Qt_6_0);
    out << kSourceVersion << path << size << modifiedSeconds << modifiedNanoseconds << sha256
        << displayName;
    return bytes;
}

JournalSource JournalSource::deserialise(QByteArrayView bytes) {
    const QByteArray copy = bytes.toByteArray();
    QDataStream in(copy);
    in.setVersion(QDataStream::Qt_6_0);
    quint8 version = 0;
    JournalSource source;
    in >> version >> source.path >> source.size >> source.modifiedSeconds >>
        source.modifiedNanoseconds >> source.sha256 >> source.displayName;
    // Checked after all fields are read: a short input shows in the stream's status, and values
    // read under another version are thrown away with `source`.
    if (version != kSourceVersion || in.status() != QDataStream::Ok)
        throw ValueError(QStringLiteral("The journal's header cannot be read."));
    return source;
}

// A base is written only for a source without a path and is otherwise ignored. It is complete and
// synced before the journal file exists, so a failure there leaves no journal that lacks its base.
std::unique_ptr<EditJournal> EditJournal::create(const QString& folder, const JournalSource& source,
                                                 const AlignmentModel* base) {
    if (!QDir().mkpath(folder))
        throw FileError(
            QStringLiteral("Cannot make the folder %1 for the recovery of edits.").arg(folder));
    const QString stem = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QString basePath;
    if (source.path.isEmpty()) {
        if (!base)
            throw ValueError(QStringLiteral(
                "A journal without a source file needs the alignment it starts from."));
        basePath = stem + QStringLiteral(".base");
        writeBase(basePath, *base);
    }
    const QString path = stem + QLatin1StringView(JournalFormat::kSuffix);
    // O_EXCL refuses a file that already exists, and O_APPEND puts each write at the end.
    UniqueFd fd = openPath(path, O_WRONLY | O_CREAT | O_EXCL | O_APPEND, 0600);
    writeAll(fd.get(), QByteArray(JournalFormat::kMagic) + JournalFormat::frame(source.serialise()),
             path);
    return std::unique_ptr<EditJournal>(new EditJournal(path, basePath, std::move(fd)));
}

// The thread starts in the initialiser list, so syncer_ has to be declared after the members
// syncLoop uses.
EditJournal::EditJournal(QString path, QString basePath, UniqueFd fd)
    : path_(std::move(path)),
      basePath_(std::move(basePath)),
      fd_(std::move(fd)),
      syncer_(&EditJournal::syncLoop, this) {
    // The header too is made durable at once.
    std::lock_guard lock(mutex_);
    ++written_;
    wake_.notify_one();
}

// Waits for the thread, which first syncs what is still outstanding, so closing can take as long
// as a disk sync.
EditJournal::~EditJournal() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    syncer_.join();
}

// Returns once the record is written, not once it is durable; sync() waits for that. An earlier
// failure of the sync thread is thrown here before anything more is written.
void EditJournal::record(AlignmentDocument::Step step, const AlignmentEdit& edit) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint8(step) << QDateTime::currentMSecsSinceEpoch() << edit.serialise();
    {
        std::lock_guard lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
    }
    if (!fd_.valid()) throw FileError(QStringLiteral("The journal %1 is closed.").arg(path_));
    // One write of the whole record: a kill leaves it whole or not at all
    // written; a power cut may tear it, which the reader tells.
    writeAll(fd_.get(), JournalFormat::frame(payload), path_);
    // Counted only after the write has succeeded; counted earlier, a sync could finish before the
    // bytes arrived and still mark them durable.
    std::lock_guard lock(mutex_);
    ++written_;
    wake_.notify_one();
}

void EditJournal::sync() {
    std::unique_lock lock(mutex_);
    // Fixed on entry, so records added by other threads meanwhile do not prolong the wait.
    const quint64 target = written_;
    synced_.wait(lock, [&] { return durable_ >= target || failure_; });
    if (failure_) std::rethrow_exception(failure_);
}

// The journal goes first, so an interruption between the two leaves a spare base and not a journal
// without one. The user's source file is not touched.
void EditJournal::remove() {
    QFile::remove(path_);
    if (!basePath_.isEmpty()) QFile::remove(basePath_);
}

void EditJournal::syncLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || written_ > durable_; });
        // Stopping alone does not end the loop; the last batch has to be dealt with first.
        if (written_ == durable_ && stop_) return;
        // Every record written until now goes in this batch.
        const quint64 target = written_;
        // Unlocked during the slow call so that record() can go on; three records written
        // meanwhile share the next sync.
        lock.unlock();
        const int result = ::fdatasync(fd_.get());
        // Saved before locking again, which could change errno.
        const int error = errno;
        lock.lock();
        if (result != 0 && !failure_) {
            try {
                // Thrown and caught at once to get an exception that record() and sync() can
                // rethrow on their own threads. The first failure is the one kept.
                throwErrno(QStringLiteral("Cannot make the journal %1 durable").arg(path_), error);
            } catch (...) {
                failure_ = std::current_exception();
            }
        }
        // Moves on after a failure too, or the loop would retry without pause and the destructor
        // would never finish joining; waiters look at failure_ to tell the cases apart.
        durable_ = target;
        synced_.notify_all();
    }
}

}  // namespace stelvane
