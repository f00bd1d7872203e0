// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An edit journal left behind by a program that ended without saving: what it
// applies to, its steps up to the last whole one (a torn last record is left
// out), whether its source still matches, and replaying it.
//
//   for (const RecoveredJournal& found : RecoveredJournal::list(folder)) {
//       ask(found.question());   // "Recover the unsaved edits of NAME (N edits, TIME)?"
//       if (const QString why = found.mismatch(); !why.isEmpty()) { say(why); found.keepAside();
//       continue; } AlignmentDocument document(found.openBase()); found.replay(document);
//   }

#include "stelvane/alignment/alignmentdocument.h"
#include "stelvane/alignment/editjournal.h"

#include <QDateTime>

namespace stelvane {

class RecoveredJournal {
public:
    struct Record {
        AlignmentDocument::Step step;
        QDateTime time;
        AlignmentEdit edit;
    };

    // Every journal in the folder that can be read, the latest first; none
    // when there is no folder.
    static std::vector<RecoveredJournal> list(const QString& folder);
    // FileError when it cannot be read, ValueError when it is no journal.
    static RecoveredJournal read(const QString& path);

    const QString& path() const { return path_; }
    const JournalSource& source() const { return source_; }
    const std::vector<Record>& records() const { return records_; }
    bool torn() const { return torn_; }
    // The last step's time, or the journal's when it holds none.
    const QDateTime& time() const { return time_; }
    QString question() const;

    // Empty when the source file is still what was edited, else what changed
    // (reads and hashes the file: off the GUI thread for a large one).
    QString mismatch() const;
    // The alignment the steps apply to: the base copy or the source file,
    // FileError when the source no longer matches.
    std::shared_ptr<const AlignmentModel> openBase(
        const AlignmentModel::Progress& progress = {}) const;
    // Applies every step in order; the document then holds what was shown
    // when the program ended.
    void replay(AlignmentDocument& document) const;
    // Renames the journal so that it is listed no more; its new path.
    QString keepAside() const;
    void discard() const;

private:
    QString path_, basePath_;
    JournalSource source_;
    std::vector<Record> records_;
    bool torn_ = false;
    QDateTime time_;
};

}  // namespace stelvane
