// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Finds a motif in the rows of an alignment as the sequences read: letters
// compared without case, gaps in the rows skipped, so "KLV" matches "K-L--V".
// Gaps in the motif itself are ignored. Thread-safe over a const model; a
// search of every row grows with the data, so run it off the GUI thread.
//
//   MotifMatch match = findMotif(*model, "GHVD", {row, column});
//   if (match) select(match.row, match.first, match.last);
//   match = findMotif(*model, "GHVD", match.next());   // the next one, wrapping round

#include "stelvane/alignment/alignmentmodel.h"

#include <atomic>

namespace stelvane {

struct CellPosition {
    int row = 0;
    int column = 0;
};

struct MotifMatch {
    int row = -1;
    int first = -1;  // the columns of the motif's first and last residues
    int last = -1;
    bool name = false;  // the row's name matched (findText); first and last span the row
    explicit operator bool() const { return row >= 0; }
    // Where a search for the match after this one starts; a name comes before its cells.
    CellPosition next() const { return {row, name ? 0 : first + 1}; }
};

// The first match starting at or after `from` in reading order (row by row),
// wrapping round to the first row; none when there is none or `stop` was set.
MotifMatch findMotif(const AlignmentModel& model, QByteArrayView motif, CellPosition from,
                     const std::atomic<bool>* stop = nullptr);

// The same over names too, as a reader scans the rows: each row's name (a part
// of it, without case), then its cells. A `from` column of -1 starts at the
// row's name.
//
//   MotifMatch match = findText(*model, "EF1A_ARATH", {top, -1});   // match.name
MotifMatch findText(const AlignmentModel& model, const QString& text, CellPosition from,
                    const std::atomic<bool>* stop = nullptr);

}  // namespace stelvane
