// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An edit applied to a snapshot: a pure function of the two, safe on any
// thread, that gives the next snapshot (sharing what the edit does not touch),
// the edit that undoes it and the step's name as the user sees it.
//
//   AppliedEdit done = applyEdit(*model, AlignmentEdit::deleteColumns({3, 4}));
//   show(done.after);  undoStack.push(done.inverse);  menu->setText("Undo " + done.name);
//
// What each kind does (rows and columns counted from 0):
// - InsertGaps: `count` '-' go in before `column` in the given rows, whose
//   cells move right. Where each of those rows ends in `count` gaps, those
//   are dropped and every row keeps its width; otherwise every row grows by
//   `count` columns, the other rows padded with '-' at their end.
// - DeleteGaps: in each row of the block, the block's residues close up to its
//   left edge in their order and its gaps (their own '-' or '.') go to its
//   right edge; nothing outside the block moves.
// - SlideBlock: the block moves `offset` columns (right when positive) into
//   the gaps beside it, which go to its other side; ValueError when a residue
//   or the alignment's edge is in the way.
// - MoveRows: each run of given rows swaps with the row above (-1) or below
//   (+1); a run at the edge stays. SortRows is stable: names compared without
//   case (then as bytes), ungapped length ascending, or identity to the
//   reference row descending (the share of the reference's residues the row
//   holds in the same column, case ignored).
// - DeleteGapOnlyColumns, DeleteGappyColumns (gap share above the threshold):
//   the columns they find, as DeleteColumns; `removedColumns` says how many.
// - RemoveAllGaps: the row's residues in order, then '-' up to the width.
// - ReverseComplement: IUPAC codes, case kept; a row with a U and no T is
//   RNA and keeps U; a row with other letters (protein) is refused.
// - AppendRows: the FASTA text's records, names kept, at the end; shorter rows
//   are padded with '-' at their end, longer ones widen every row the same way
//   (`padded` says that any row was).

#include "stelvane/alignment/alignmentedit.h"
#include "stelvane/alignment/alignmentmodel.h"

namespace stelvane {

struct AppliedEdit {
    std::shared_ptr<const AlignmentModel> after;
    AlignmentEdit inverse;
    QString name;
    // False when the edit found nothing to do (after is the same snapshot).
    bool changed = true;
    int removedColumns = 0;
    bool padded = false;
};

// ValueError when the edit does not fit the snapshot or would destroy a
// residue, UnsupportedOperation when the model is no alignment.
AppliedEdit applyEdit(const AlignmentModel& before, const AlignmentEdit& edit);

}  // namespace stelvane
