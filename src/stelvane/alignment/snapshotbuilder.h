// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Puts the next snapshot of an alignment together from the rows of the one
// before: runs of rows kept as they were share that snapshot's storage (a run
// too short to be worth a piece of its own is copied), rows written anew go
// into one fresh storage.
//
//   SnapshotBuilder next(before);
//   next.keep(0, 10);                       // rows 0-9 as they were
//   next.add("renamed", before.row(10));    // row 10 written anew
//   next.keep(11, before.rowCount());
//   auto after = next.finish(before.columnCount(), counts);

#include "stelvane/alignment/alignmentmodel.h"

namespace stelvane {

class SnapshotBuilder {
public:
    explicit SnapshotBuilder(const AlignmentModel& before, int columns = -1);
    // Room for `rows` new rows of `columns` cells each.
    void reserve(qsizetype rows, qsizetype columns);
    // Rows [from, to) of the snapshot before.
    void keep(int from, int to);
    // Short runs kept are shared too, not copied: for a new order of the
    // rows, which would otherwise copy them all.
    void shareShortRuns() { copyShortRuns_ = false; }
    void add(QByteArrayView name, QByteArrayView cells);
    // A new row of `length` cells, to be written at once where this points.
    char* add(QByteArrayView name, qsizetype length);
    std::shared_ptr<const AlignmentModel> finish(int columns, ColumnCounts counts);

private:
    void place(const AlignmentModel::Piece& piece);

    const AlignmentModel& before_;
    const int pieceRows_;
    bool copyShortRuns_ = true;
    std::shared_ptr<RowStorage> fresh_;
    std::vector<AlignmentModel::Piece> pieces_;
};

}  // namespace stelvane
