// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An alignment being edited: its current snapshot, the steps that undo and
// redo, and whether it differs from what was last saved. Each step keeps the
// edit and its inverse, never a snapshot; the history keeps every step while
// all of them together take at most historyLimit(): an eighth of the opened
// alignment's memory, and at least 16 MiB (so a small document keeps a long
// history); beyond it the oldest steps go. The latest step always stays.
//
// Cheap edits, bounded by the rows they touch: InsertGaps that need not widen
// the alignment, DeleteGaps, SlideBlock, DeleteRows, RenameRow, RemoveAllGaps,
// ReverseComplement, AppendRows that need not widen it; MoveRows and
// MoveRowsTo pass over the row numbers once, never the cells. Edits that grow
// with the alignment (every row written anew, or every cell looked at):
// SortRows, the DeleteColumns kinds, InsertGaps and AppendRows that widen it;
// and the undoing of each. Run those through request/prepare on a worker and
// commit on the GUI thread. A new order of the rows shares each row where it
// was, so until an edit writes every row again, the next edits pass over a
// piece a row (a millisecond or two at 100,000 rows).
//
//   AlignmentDocument document(model);
//   document.apply(AlignmentEdit::renameRow(0, "E. coli"));       // cheap: here
//   auto request = document.request(AlignmentEdit::sortRows(SortKey::Name));
//   // on a worker:
//   auto prepared = AlignmentDocument::prepare(request);
//   // back on the GUI thread (RuntimeError if the document changed meanwhile):
//   document.commit(std::move(prepared));
//   document.undo();                                 // "Undo " + document.undoName()

#include "stelvane/alignment/applyedit.h"

#include <deque>
#include <functional>

namespace stelvane {

class AlignmentDocument {
public:
    using Model = std::shared_ptr<const AlignmentModel>;
    enum class Step : quint8 { Do, Undo, Redo };
    // Told each step before it shows; what it raises stops the step.
    using Recorder = std::function<void(Step step, const AlignmentEdit& applied)>;

    // What a step starts from, taken on the GUI thread.
    struct Request {
        Model from;
        AlignmentEdit edit;
        Step step = Step::Do;
        quint64 version = 0;
    };
    struct Prepared {
        Request request;
        AppliedEdit applied;
    };

    explicit AlignmentDocument(Model opened);
    const Model& current() const { return current_; }

    Request request(AlignmentEdit edit) const;
    // ValueError when there is nothing to undo or redo.
    Request request(Step step) const;
    // Pure: any thread.
    static Prepared prepare(const Request& request);
    // False, and nothing changes, for an edit that found nothing to do;
    // RuntimeError when the document changed since the request.
    bool commit(Prepared prepared);
    AppliedEdit apply(const AlignmentEdit& edit);
    void undo();
    void redo();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The steps' names ("Delete 3 columns"), empty when there is none.
    QString undoName() const;
    QString redoName() const;

    bool modified() const { return state() != saved_; }
    void markSaved() { saved_ = state(); }

    void setRecorder(Recorder recorder) { recorder_ = std::move(recorder); }
    qint64 historyBytes() const { return historyBytes_; }
    qint64 historyLimit() const { return historyLimit_; }
    void setHistoryLimit(qint64 bytes);
    static constexpr qint64 kLeastHistory = qint64(16) << 20;

private:
    struct Entry {
        AlignmentEdit edit, inverse;
        QString name;
        quint64 state = 0;  // the document's state once the step is done
        qint64 bytes = 0;
    };
    quint64 state() const { return undo_.empty() ? base_ : undo_.back().state; }
    void trim();

    Model current_;
    std::deque<Entry> undo_;
    std::vector<Entry> redo_;  // the next to redo last
    quint64 base_ = 0, saved_ = 0, nextState_ = 1, version_ = 0;
    qint64 historyBytes_ = 0, historyLimit_ = kLeastHistory;
    Recorder recorder_;
};

}  // namespace stelvane
