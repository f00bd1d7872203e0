// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/snapshotbuilder.h"

#include "stelvane/common/largeblocks.h"

#include <cstring>

namespace stelvane {

namespace {
// Shorter runs are copied: they would make many small pieces, and each piece
// costs every later snapshot a little.
constexpr int kFewestShared = 16;
}  // namespace

// A negative `columns` means the width of `before`. The width sets `pieceRows_`, the limit up to
// which place() joins pieces.
SnapshotBuilder::SnapshotBuilder(const AlignmentModel& before, int columns)
    : before_(before),
      pieceRows_(AlignmentModel::piecesRows(columns < 0 ? before.columnCount() : columns)),
      fresh_(std::make_shared<RowStorage>()) {
    pieces_.reserve(before.pieces().size() + 4);
}

// Call it before adding rows, so that the memory advice covers the buffer they are written to. The
// start lists need one entry more than there are rows.
void SnapshotBuilder::reserve(qsizetype rows, qsizetype columns) {
    fresh_->cells.reserve(rows * columns);
    // An edit that writes every row fills megabytes of fresh pages at once.
    preferHugePages(fresh_->cells.data(), size_t(rows * columns));
    fresh_->rowStarts.reserve(size_t(rows) + 1);
    fresh_->nameStarts.reserve(size_t(rows) + 1);
}

void SnapshotBuilder::keep(int from, int to) {
    if (from >= to) return;
    const std::vector<AlignmentModel::Piece>& pieces = before_.pieces();
    // Walks the pieces from the one that holds `from`; `start` is the alignment row at which the
    // current piece begins.
    size_t at = before_.pieceOf(from);
    int start = before_.pieceStart(at);
    for (; at < pieces.size(); ++at) {
        const AlignmentModel::Piece& piece = pieces[at];
        const int end = start + piece.rows;
        const int a = std::max(from, start), b = std::min(to, end);
        if (a < b) {
            // A piece kept whole is shared even when short, as that adds no fragment. With pieces
            // of 40 rows and short runs copied, keep(10, 50) shares rows 10 to 39 and copies 40 to
            // 49.
            if (!copyShortRuns_ || b - a >= kFewestShared || b - a == piece.rows) {
                place({piece.storage, piece.first + a - start, b - a});
            } else {
                for (int r = a; r < b; ++r) add(before_.nameBytes(r), before_.row(r));
            }
        }
        if (end >= to) break;
        start = end;
    }
}

void SnapshotBuilder::add(QByteArrayView name, QByteArrayView cells) {
    std::memcpy(add(name, cells.size()), cells.data(), size_t(cells.size()));
}

// Returns the place for the caller to write all `length` cells, which are uninitialised until
// then. The pointer holds until the next add() or finish(), either of which may move the buffer.
char* SnapshotBuilder::add(QByteArrayView name, qsizetype length) {
    RowStorage& rows = *fresh_;
    const qsizetype at = rows.cells.size();
    rows.cells.resize(at + length);
    // The cells were already grown, so appending none records the right end of the row.
    rows.append(name, {});
    place({fresh_, rows.rows() - 1, 1});
    return rows.cells.data() + at;
}

void SnapshotBuilder::place(const AlignmentModel::Piece& piece) {
    if (!pieces_.empty()) {
        AlignmentModel::Piece& last = pieces_.back();
        // Joins rows that follow on directly in the same storage, so rows added one by one do not
        // each stay a piece.
        if (last.storage == piece.storage && last.first + last.rows == piece.first &&
            last.rows + piece.rows <= pieceRows_) {
            last.rows += piece.rows;
            return;
        }
    }
    pieces_.push_back(piece);
}

std::shared_ptr<const AlignmentModel> SnapshotBuilder::finish(int columns, ColumnCounts counts) {
    // Gives back what reserve() or growth left over. The pieces are moved out next, so the builder
    // is spent after this call.
    fresh_->cells.squeeze();
    return AlignmentModel::of(std::move(pieces_), columns, std::move(counts));
}

}  // namespace stelvane
