// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/alignmentdocument.h"

#include "stelvane/common/errors.h"

namespace stelvane {

// Moves a document between immutable snapshots in three stages: request() captures the snapshot,
// edit and version, prepare() computes the result without touching the document, and commit()
// checks that nothing moved meanwhile and installs it. Undo and redo take the same path with the
// edit stored in the history. Whole entries pass between the two stacks, and trim() bounds their
// total bytes after each commit. An opened alignment of 400 MiB gets a 50 MiB history, one of 64
// MiB the 16 MiB minimum.
AlignmentDocument::AlignmentDocument(Model opened)
    : current_(std::move(opened)),
      historyLimit_(std::max(kLeastHistory, current_->memoryBytes() / 8)) {}

AlignmentDocument::Request AlignmentDocument::request(AlignmentEdit edit) const {
    return {current_, std::move(edit), Step::Do, version_};
}

AlignmentDocument::Request AlignmentDocument::request(Step step) const {
    if (step == Step::Undo && canUndo()) return {current_, undo_.back().inverse, step, version_};
    if (step == Step::Redo && canRedo()) return {current_, redo_.back().edit, step, version_};
    if (step == Step::Do)
        throw ValueError(QStringLiteral("An edit is done through its own request."));
    throw ValueError(step == Step::Undo ? QStringLiteral("There is nothing to undo.")
                                        : QStringLiteral("There is nothing to redo."));
}

AlignmentDocument::Prepared AlignmentDocument::prepare(const Request& request) {
    return {request, applyEdit(*request.from, request.edit)};
}

bool AlignmentDocument::commit(Prepared prepared) {
    const Request& request = prepared.request;
    // The version catches any step committed since the request; the pointer also catches a request
    // made by another document whose version happens to be equal.
    if (request.version != version_ || request.from != current_)
        throw RuntimeError(
            QStringLiteral("The alignment changed while the edit was being "
                           "prepared; do the edit again."));
    // Returning before the history is touched lets an edit without effect keep the redo steps.
    if (request.step == Step::Do && !prepared.applied.changed) return false;
    // Called before any member changes, so an exception here leaves the document as it was. For an
    // undo it receives the inverse.
    if (recorder_) recorder_(request.step, request.edit);
    switch (request.step) {
        case Step::Do: {
            for (const Entry& gone : redo_) historyBytes_ -= gone.bytes;
            redo_.clear();
            // State numbers are never reused: save at state 2, undo to 1, edit again, and the new
            // state is 3, so the document still counts as modified.
            Entry entry{request.edit, std::move(prepared.applied.inverse), prepared.applied.name,
                        nextState_++, 0};
            entry.bytes = entry.edit.memoryBytes() + entry.inverse.memoryBytes();
            historyBytes_ += entry.bytes;
            undo_.push_back(std::move(entry));
            break;
        }
        case Step::Undo:
            // The entry keeps its state and bytes, so historyBytes_ stays right without
            // adjustment.
            redo_.push_back(std::move(undo_.back()));
            undo_.pop_back();
            break;
        case Step::Redo:
            undo_.push_back(std::move(redo_.back()));
            redo_.pop_back();
            break;
    }
    current_ = std::move(prepared.applied.after);
    ++version_;
    trim();
    return true;
}

AppliedEdit AlignmentDocument::apply(const AlignmentEdit& edit) {
    Prepared prepared = prepare(request(edit));
    // Copied first, because commit() moves the inverse into the history.
    AppliedEdit result = prepared.applied;
    commit(std::move(prepared));
    return result;
}

void AlignmentDocument::undo() {
    commit(prepare(request(Step::Undo)));
}

void AlignmentDocument::redo() {
    commit(prepare(request(Step::Redo)));
}

QString AlignmentDocument::undoName() const {
    return canUndo() ? undo_.back().name : QString();
}

QString AlignmentDocument::redoName() const {
    return canRedo() ? redo_.back().name : QString();
}

void AlignmentDocument::setHistoryLimit(qint64 bytes) {
    historyLimit_ = bytes;
    trim();
}

void AlignmentDocument::trim() {
    // The latest step stays undoable whatever it takes; redo goes first, the
    // furthest step first, then the oldest undo.
    while (historyBytes_ > historyLimit_ && !redo_.empty()) {
        historyBytes_ -= redo_.front().bytes;
        redo_.erase(redo_.begin());
    }
    while (historyBytes_ > historyLimit_ && undo_.size() > 1) {
        historyBytes_ -= undo_.front().bytes;
        // With states 1, 2 and 3, dropping the first two makes base_ 2, so undoing the last
        // returns to state 2 and a save made there is still recognised.
        base_ = undo_.front().state;
        undo_.pop_front();
    }
}

}  // namespace stelvane
