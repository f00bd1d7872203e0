// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The recovery file of a document being edited: every step goes to the file's
// descriptor at once, before it shows (so a killed program loses nothing
// written), and a thread of the journal's own makes the written steps durable
// in batches (so a power cut loses at most the last batch, and no edit waits
// for the disk). The header says what the steps apply to: the source file
// (path, size, modification time, a SHA-256 of its bytes as opened) or, for a
// document without a durable source, a copy of its base alignment beside the
// journal. RecoveredJournal reads one back.
//
//   auto journal = EditJournal::create(folder, JournalSource::ofFile(path, hash, name));
//   document.setRecorder([&](auto step, const auto& edit) { journal->record(step, edit); });
//   ...
//   journal->remove();     // saved, or closed without saving

#include "stelvane/alignment/alignmentdocument.h"
#include "stelvane/common/io/descriptor.h"

#include <QDateTime>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace stelvane {

struct JournalSource {
    // Empty for a document without a durable source.
    QString path;
    qint64 size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
    QByteArray sha256;
    QString displayName;

    // The file as it is now, its bytes as opened hashed by the caller
    // (AlignmentModel::fromFile's `hash`); FileError when it cannot be looked at.
    static JournalSource ofFile(const QString& path, QByteArray sha256, QString displayName);
    static JournalSource unsaved(QString displayName);
    QByteArray serialise() const;
    static JournalSource deserialise(QByteArrayView bytes);
};

class EditJournal {
public:
    // A new journal in `folder` (made if missing). For a source without a path,
    // `base` is copied beside the journal: that grows with the alignment, so
    // create it off the GUI thread then. FileError when it cannot be written.
    [[nodiscard]] static std::unique_ptr<EditJournal> create(const QString& folder,
                                                             const JournalSource& source,
                                                             const AlignmentModel* base = nullptr);
    // Makes what was written durable; the file stays for recovery.
    ~EditJournal();
    EditJournal(const EditJournal&) = delete;
    EditJournal& operator=(const EditJournal&) = delete;

    // Written at once; FileError when it cannot be (the step must not show then).
    void record(AlignmentDocument::Step step, const AlignmentEdit& edit);
    // Waits until every step recorded so far is durable.
    void sync();
    // The journal and its base copy go: the document was saved or closed.
    void remove();
    const QString& path() const { return path_; }

private:
    EditJournal(QString path, QString basePath, UniqueFd fd);
    void syncLoop();

    QString path_, basePath_;
    UniqueFd fd_;
    std::mutex mutex_;
    std::condition_variable wake_, synced_;
    quint64 written_ = 0, durable_ = 0;
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread syncer_;  // last: it uses the members above
};

}  // namespace stelvane
