// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/applyedit.h"

#include "stelvane/alignment/editsupport.h"
#include "stelvane/common/errors.h"

#include <algorithm>

namespace stelvane {

using namespace editing;

namespace {
std::vector<int> blockRows(const CellRange& block) {
    std::vector<int> rows(size_t(block.rows()));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = block.top + int(i);
    return rows;
}

// Cells [left, left + width) of `rows` as the edit that puts them back.
AlignmentEdit restoring(const AlignmentModel& model, std::vector<int> rows, int left, int width) {
    // The text holds the cells of the rows one after another with no separators, width bytes for
    // each, in the order of `rows`; restoreCells finds them again by that position.
    AlignmentEdit restore;
    restore.kind = Kind::RestoreCells;
    restore.column = left;
    restore.count = width;
    restore.text.reserve(qsizetype(rows.size()) * width);
    for (int r : rows) restore.text.append(model.row(r).sliced(left, width));
    // Moved only now, as the size and the loop above still need the rows.
    restore.rows = std::move(rows);
    return restore;
}

// Rewrites the cells [left, left + width) of the rows; only rows that change
// count, and the inverse puts back theirs.
AppliedEdit rewriteCells(const AlignmentModel& before, const std::vector<int>& rows, int left,
                         int width, const std::function<void(int, QByteArray&)>& rewrite) {
    // A trial run on copies finds the rows that change; rewriteRows then runs `rewrite` again on
    // those. So `rewrite` must give the same result both times, and must keep the number of cells,
    // or the row would no longer be as long as the others.
    std::vector<int> changed;
    QByteArray cells;
    for (int r : rows) {
        cells = before.row(r).sliced(left, width).toByteArray();
        rewrite(r, cells);
        if (cells != before.row(r).sliced(left, width)) changed.push_back(r);
    }
    AppliedEdit done;
    // When no row changes, the inverse holds no rows and the caller can tell that the edit did
    // nothing.
    done.changed = !changed.empty();
    // Taken from the snapshot before the edit, with its own copy of `changed`, which the rewriting
    // below still uses.
    done.inverse = restoring(before, changed, left, width);
    done.after =
        rewriteRows(before, changed, before.counts(), [&](int r, QByteArray& row, QByteArray&) {
            QByteArray part = row.sliced(left, width);
            rewrite(r, part);
            row.replace(left, width, part);
        });
    return done;
}

AppliedEdit deleteGaps(const AlignmentModel& before, const AlignmentEdit& edit) {
    const CellRange& b = edit.block;
    checkBlock(before, b);
    AppliedEdit done =
        rewriteCells(before, blockRows(b), b.left, b.columns(), [](int, QByteArray& cells) {
            // Residues close up to the left and the gaps gather at the block's right edge, both in
            // their old order: "A--C-G" becomes "ACG---". The width stays, so cells outside the
            // block do not move.
            std::stable_partition(cells.begin(), cells.end(),
                                  [](char cell) { return !AlignmentModel::isGap(cell); });
        });
    done.name = QStringLiteral("Delete gaps");
    return done;
}

AppliedEdit slideBlock(const AlignmentModel& before, const AlignmentEdit& edit) {
    const CellRange& b = edit.block;
    checkBlock(before, b);
    const int k = edit.offset;
    // The span covers the block before and after the move. Columns 5 to 8 with k = 3 give 5 to 11,
    // and cells 9 to 11 must be gaps; with k = -2 they give 3 to 8, and cells 3 and 4 must be
    // gaps.
    const int left = std::min(b.left, b.left + k), right = std::max(b.right, b.right + k);
    if (left < 0 || right >= before.columnCount())
        throw ValueError(QStringLiteral("The block cannot move past the alignment's edge."));
    // The cells it moves over, beside it, must all be gaps.
    const int from = k > 0 ? b.right + 1 : left, to = k > 0 ? right : b.left - 1;
    // For k = 0 the range is empty, as `to` is then one less than `from`, and nothing can be in
    // the way.
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = from; c <= to; ++c)
            if (!AlignmentModel::isGap(before.cell(r, c)))
                throw ValueError(QStringLiteral("The block cannot move there: a residue is in the "
                                                "way (row %1, column %2).")
                                     .arg(r + 1)
                                     .arg(c + 1));
    AppliedEdit done;
    done.name = QStringLiteral("Slide block");
    // The same slide backwards, from where the block ends up. It can always go back, since the
    // cells it returns over are the gaps it displaced.
    done.inverse = AlignmentEdit::slideBlock({b.top, b.left + k, b.bottom, b.right + k}, -k);
    // A slide by nothing still gives a snapshot, built with no rows to rewrite, but is marked as
    // no change.
    if (k == 0) {
        done.after = rewriteRows(before, {}, before.counts(), {});
        done.changed = false;
        return done;
    }
    const int width = right - left + 1, moved = std::abs(k);
    done.after =
        rewriteRows(before, blockRows(b), before.counts(), [&](int, QByteArray& row, QByteArray&) {
            // With k = 3, "ACGT---" turns at 7 - 3 = 4 into "---ACGT"; with k = -2, "--ACGT" turns
            // at 2 into "ACGT--". Rotating keeps the displaced gaps as they were, '.' or '-', so
            // the inverse gives back the same cells.
            char* span = row.data() + left;
            // Right: the gaps after the block come before it; left: the other way round.
            std::rotate(span, span + (k > 0 ? width - moved : moved), span + width);
        });
    return done;
}

AppliedEdit renameRow(const AlignmentModel& before, const AlignmentEdit& edit) {
    checkRows(before, edit.rows);
    if (edit.rows.size() != 1) throw ValueError(QStringLiteral("Rename one row at a time."));
    // A name becomes one FASTA header line, and the reader trims those: a line break would split
    // the header and a blank at either end would be lost on reading it back.
    if (edit.text.trimmed().isEmpty() || edit.text.contains('\n') || edit.text.contains('\r') ||
        edit.text.trimmed() != edit.text)
        throw ValueError(
            QStringLiteral("A row's name cannot be empty, hold a line break or start "
                           "or end with a blank; give another name."));
    const int row = edit.rows[0];
    AppliedEdit done;
    done.name = QStringLiteral("Rename row");
    done.inverse = AlignmentEdit::renameRow(row, before.nameBytes(row).toByteArray());
    done.after = rewriteRows(before, edit.rows, before.counts(),
                             [&](int, QByteArray&, QByteArray& name) { name = edit.text; });
    return done;
}

AppliedEdit removeAllGaps(const AlignmentModel& before, const AlignmentEdit& edit) {
    checkRows(before, edit.rows);
    const int width = before.columnCount();
    AppliedEdit done = rewriteCells(before, edit.rows, 0, width, [](int, QByteArray& cells) {
        // Packs the residues to the left; what remains after `end` is unspecified until the fill
        // makes it gaps, so "A.C-G" becomes "ACG--". The row keeps its width, and a '.' comes back
        // only through the inverse, which holds the old cells.
        const auto end = std::remove_if(cells.begin(), cells.end(), AlignmentModel::isGap);
        std::fill(end, cells.end(), '-');
    });
    done.name = QStringLiteral("Remove gaps");
    return done;
}

AppliedEdit restoreCells(const AlignmentModel& before, const AlignmentEdit& edit) {
    checkRows(before, edit.rows);
    const int left = edit.column, width = edit.count;
    // The text must hold exactly `width` cells for each row, 6 for two rows of 3, or the slices
    // taken below would run past its end or leave some over.
    if (left < 0 || width < 0 || left + width > before.columnCount() ||
        edit.text.size() != qsizetype(edit.rows.size()) * width)
        throw ValueError(QStringLiteral("The cells to put back do not fit the alignment."));
    // The rewriting is told only the row number, so this maps it to the row's place in the text.
    // For rows {2, 5} and a width of 3, row 5 has place 1 and takes bytes 3 to 5.
    std::vector<int> place(size_t(before.rowCount()), -1);
    for (size_t i = 0; i < edit.rows.size(); ++i) place[size_t(edit.rows[i])] = int(i);
    // Going through rewriteCells makes the inverse another RestoreCells, holding the cells
    // overwritten here, so undoing and redoing can alternate.
    AppliedEdit done = rewriteCells(before, edit.rows, left, width, [&](int r, QByteArray& cells) {
        cells = edit.text.sliced(qsizetype(place[size_t(r)]) * width, width);
    });
    done.name = QStringLiteral("Put back cells");
    return done;
}
}  // namespace

AppliedEdit applyEdit(const AlignmentModel& before, const AlignmentEdit& edit) {
    // Checked once for all kinds: without an alignment columnCount() is 0 and the rows may differ
    // in length, while the edits cut the same columns out of each row.
    if (!before.isAligned())
        throw UnsupportedOperation(
            QStringLiteral("Only an alignment can be edited: %1").arg(before.problem()));
    // There is no default case, so a compiler can warn when a new kind is not handled here.
    switch (edit.kind) {
        case Kind::InsertGaps:
            return insertGaps(before, edit);
        case Kind::CloseGaps:
            return closeGaps(before, edit);
        case Kind::DeleteGaps:
            return deleteGaps(before, edit);
        case Kind::SlideBlock:
            return slideBlock(before, edit);
        case Kind::RenameRow:
            return renameRow(before, edit);
        case Kind::RemoveAllGaps:
            return removeAllGaps(before, edit);
        case Kind::RestoreCells:
            return restoreCells(before, edit);
        case Kind::DeleteRows:
            return deleteRows(before, edit);
        case Kind::InsertRows:
            return insertRows(before, edit);
        case Kind::AppendRows:
            return appendRows(before, edit);
        // These kinds differ only in the order they ask for; the edit passed on still carries its
        // kind.
        case Kind::MoveRows:
        case Kind::MoveRowsTo:
        case Kind::SortRows:
        case Kind::PermuteRows:
        case Kind::ScatterRows:
            return reorderRows(before, edit);
        case Kind::DeleteColumns:
        case Kind::DeleteGapOnlyColumns:
        case Kind::DeleteGappyColumns:
            return deleteColumns(before, edit);
        case Kind::InsertColumns:
            return insertColumns(before, edit);
        case Kind::ReverseComplement:
            return reverseComplement(before, edit);
    }
    // Reached only when `kind` holds a number that is none of the enumerators.
    throw ValueError(QStringLiteral("The edit is of an unknown kind."));
}

}  // namespace stelvane
