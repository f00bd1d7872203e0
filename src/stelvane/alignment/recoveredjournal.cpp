// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/recoveredjournal.h"

#include "stelvane/alignment/journalformat.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/filestamp.h"
#include "stelvane/common/io/rawio.h"

#include <fcntl.h>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <algorithm>

namespace stelvane {

namespace {
using Step = AlignmentDocument::Step;

// A journal set aside carries the kept suffix after the journal suffix, so that one comes off
// first if it is there. The journal suffix is then cut without a check: the path must end in it.
// The - 1 leaves out the terminating zero that sizeof counts.
QString withoutSuffix(QString path) {
    if (path.endsWith(QLatin1StringView(JournalFormat::kKeptSuffix)))
        path.chop(qsizetype(sizeof JournalFormat::kKeptSuffix) - 1);
    return path.chopped(qsizetype(sizeof JournalFormat::kSuffix) - 1);
}

// Feeds the file to the hash a block at a time as it is read. An unreadable file ends in an
// exception, which mismatch() turns into its reason.
QByteArray sha256Of(const QString& path) {
    const UniqueFd in = openPath(path, O_RDONLY);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    readEach(in.get(), path, [&](const char* data, qsizetype size) {
        hash.addData(QByteArrayView(data, size));
        return true;
    });
    return hash.result();
}
}  // namespace

std::vector<RecoveredJournal> RecoveredJournal::list(const QString& folder) {
    std::vector<RecoveredJournal> found;
    const QDir dir(folder);
    // The pattern wants the journal suffix at the very end of the name, so a journal renamed by
    // keepAside() no longer matches.
    for (const QString& name : dir.entryList(
             {QStringLiteral("*") + QLatin1StringView(JournalFormat::kSuffix)}, QDir::Files)) {
        try {
            found.push_back(read(dir.filePath(name)));
        } catch (const Error&) {
            // Not ours, or unreadable: left where it is, for whoever made it.
        }
    }
    std::sort(found.begin(), found.end(), [](const RecoveredJournal& a, const RecoveredJournal& b) {
        return a.time_ > b.time_;
    });
    return found;
}

RecoveredJournal RecoveredJournal::read(const QString& path) {
    const UniqueFd in = openPath(path, O_RDONLY);
    const QByteArray bytes = readAll(in.get(), path);
    JournalFormat::Reader reader(bytes);
    // The first record after the magic describes the source. The loop below relies on it being
    // consumed here, since each further record is read as a step.
    const auto header = reader.hasMagic() ? reader.next() : std::nullopt;
    if (!header) throw ValueError(QStringLiteral("%1 is no edit journal.").arg(path));
    RecoveredJournal journal;
    journal.path_ = path;
    journal.source_ = JournalSource::deserialise(*header);
    // No source path means that the edits apply to a copy kept beside the journal. Its name comes
    // from the journal's name without either suffix, so it is also found for a journal that was
    // set aside.
    if (journal.source_.path.isEmpty())
        journal.basePath_ = withoutSuffix(path) + QStringLiteral(".base");
    // Not every file system records a birth time, hence the fallback. Either is just a starting
    // value: each step read below replaces it with its own time.
    journal.time_ = QFileInfo(path).birthTime();
    if (!journal.time_.isValid()) journal.time_ = QFileInfo(path).lastModified();
    while (const auto payload = reader.next()) {
        QDataStream data(payload->toByteArray());
        data.setVersion(QDataStream::Qt_6_0);
        quint8 step = 0;
        qint64 msecs = 0;
        QByteArray edit;
        // A failed read leaves the stream's status set, so one check after the three reads covers
        // them all. The step is compared with Redo, taken as the highest value, before it is cast
        // to the enum.
        data >> step >> msecs >> edit;
        if (data.status() != QDataStream::Ok || step > quint8(Step::Redo))
            throw ValueError(QStringLiteral("%1 holds a damaged step.").arg(path));
        journal.records_.push_back(
            {Step(step), QDateTime::fromMSecsSinceEpoch(msecs), AlignmentEdit::deserialise(edit)});
        journal.time_ = journal.records_.back().time;
    }
    journal.torn_ = reader.torn();
    return journal;
}

QString RecoveredJournal::question() const {
    // Counts records, so undo and redo steps are included.
    const qsizetype n = qsizetype(records_.size());
    return QStringLiteral("Recover the unsaved edits of %1 (%2 %3, %4)?")
        .arg(source_.displayName)
        .arg(n)
        .arg(n == 1 ? QStringLiteral("edit") : QStringLiteral("edits"))
        .arg(QLocale().toString(time_, QLocale::ShortFormat));
}

// Goes from cheap to costly: whether the file exists, then its size, then the hash of its whole
// content. For a base copy, existence is all that is tested.
QString RecoveredJournal::mismatch() const {
    if (source_.path.isEmpty()) {
        return QFileInfo::exists(basePath_)
                   ? QString()
                   : QStringLiteral(
                         "The copy of %1 that the edits apply to is gone, so they "
                         "cannot be recovered.")
                         .arg(source_.displayName);
    }
    const std::optional<FileStamp> now = FileStamp::of(source_.path);
    // %1 is the path and %2 the reason. Both are filled by one arg() call, so a percent sign in
    // the path is not taken for a marker.
    const QString changed = QStringLiteral(
        "%1 changed since it was edited (%2), so the unsaved edits are not applied to it. "
        "Keep them aside to look at later, or discard them.");
    if (!now) return changed.arg(source_.path, QStringLiteral("it is gone"));
    if (now->size != source_.size)
        return changed.arg(source_.path, QStringLiteral("its size differs"));
    try {
        if (sha256Of(source_.path) != source_.sha256)
            return changed.arg(source_.path, QStringLiteral("its content differs"));
    } catch (const FileError& e) {
        return changed.arg(source_.path, e.message());
    }
    return {};
}

std::shared_ptr<const AlignmentModel> RecoveredJournal::openBase(
    const AlignmentModel::Progress& progress) const {
    if (source_.path.isEmpty()) return AlignmentModel::fromFile(basePath_, progress);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Loading and hashing share one pass over the file.
    auto model = AlignmentModel::fromFile(source_.path, progress, &hash);
    // Checked on the bytes read, so that a change after mismatch() is caught too.
    if (hash.result() != source_.sha256)
        throw FileError(QStringLiteral("%1 changed since it was edited, so the unsaved edits are "
                                       "not applied to it.")
                            .arg(source_.path));
    return model;
}

// The document should be fresh from openBase(): with an undo history of its own, a recorded undo
// would take back one of those steps instead of applying the edit stored with the record.
void RecoveredJournal::replay(AlignmentDocument& document) const {
    for (const Record& record : records_) {
        // The steps before a save are not in this journal: an undo past them
        // is the edit it applied.
        if (record.step == Step::Undo && document.canUndo())
            document.undo();
        else if (record.step == Step::Redo && document.canRedo())
            document.redo();
        else
            document.apply(record.edit);
    }
}

// The base copy stays under its old name, and path_ still holds the old path, so use the returned
// one from here on. QFile::rename does not overwrite, so an existing file of the new name makes
// this throw.
QString RecoveredJournal::keepAside() const {
    const QString kept = path_ + QLatin1StringView(JournalFormat::kKeptSuffix);
    if (!QFile::rename(path_, kept))
        throw FileError(QStringLiteral("Cannot rename %1 to %2.").arg(path_, kept));
    return kept;
}

// Deletes the journal and, if there is one, the base copy; a source file of the user's is not
// touched. Failures to delete are not reported.
void RecoveredJournal::discard() const {
    QFile::remove(path_);
    if (!basePath_.isEmpty()) QFile::remove(basePath_);
}

}  // namespace stelvane
