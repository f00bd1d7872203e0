// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/editsupport.h"

#include "stelvane/alignment/snapshotbuilder.h"
#include "stelvane/common/errors.h"

#include <numeric>

namespace stelvane::editing {

namespace {
// Comparing each value only with the one before it is enough to prove the set ascending and
// distinct: {2, 2} fails at the second 2, {3, 1} at the 1. An empty set passes.
void checkSet(const std::vector<int>& values, int size, const char* what) {
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] < 0 || values[i] >= size || (i > 0 && values[i] <= values[i - 1]))
            throw ValueError(
                QStringLiteral("The edit names %1 %2 of %3; give each of 0 to %4 once, "
                               "in order.")
                    .arg(QLatin1StringView(what))
                    .arg(values[i])
                    .arg(size)
                    .arg(size - 1));
}
}  // namespace

void checkRows(const AlignmentModel& model, const std::vector<int>& rows) {
    checkSet(rows, model.rowCount(), "row");
}

void checkColumns(int columns, const std::vector<int>& sorted) {
    checkSet(sorted, columns, "column");
}

void checkBlock(const AlignmentModel& model, const CellRange& block) {
    if (block.isEmpty() || block.top > block.bottom || block.left > block.right ||
        block.bottom >= model.rowCount() || block.right >= model.columnCount() || block.left < 0)
        throw ValueError(QStringLiteral("The block of cells is not inside the alignment."));
}

// For 10 columns and a count of 3 the fill starts at 7 and gives 7, 8, 9. The count must lie
// between 0 and `columns`.
std::vector<int> lastColumns(int columns, int count) {
    std::vector<int> last(static_cast<size_t>(count));
    std::iota(last.begin(), last.end(), columns - count);
    return last;
}

// Only exactly 1 takes the singular, so zero reads "0 columns".
QString counted(qsizetype n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1StringView(n == 1 ? one : many));
}

// Walks the rows once, handing over each untouched stretch as a half-open run: for rows {2, 5} of
// 8 it keeps [0, 2), [3, 5) and [6, 8) around the two rewritten rows. The rows must ascend, or the
// runs would overlap.
std::shared_ptr<const AlignmentModel> rewriteRows(const AlignmentModel& before,
                                                  const std::vector<int>& rows, ColumnCounts counts,
                                                  const Rewrite& rewrite) {
    SnapshotBuilder next(before);
    next.reserve(qsizetype(rows.size()), before.columnCount());
    int kept = 0;
    QByteArray cells, name;
    for (const int r : rows) {
        next.keep(kept, r);
        cells = before.row(r).toByteArray();
        name = before.nameBytes(r).toByteArray();
        // The old cells leave the counts before `rewrite` changes the buffer, and the new ones
        // enter after it. The snapshot is finished with the old column count, so `rewrite` must
        // keep the row's length.
        counts.change(cells, -1);
        rewrite(r, cells, name);
        counts.change(cells, +1);
        next.add(name, cells);
        kept = r + 1;
    }
    // The rows after the last rewritten one; when `rows` is empty, this is the whole model.
    next.keep(kept, before.rowCount());
    return next.finish(before.columnCount(), std::move(counts));
}

std::shared_ptr<const AlignmentModel> rewriteAll(const AlignmentModel& before, int columns,
                                                 ColumnCounts counts, const Write& write) {
    SnapshotBuilder next(before, columns);
    next.reserve(before.rowCount(), columns);
    for (int r = 0; r < before.rowCount(); ++r)
        write(r, before.row(r), next.add(before.nameBytes(r), columns));
    return next.finish(columns, std::move(counts));
}

// Joins neighbours that stay in sequence into one run: {3, 4, 5, 0, 1} becomes [3, 6) and [0, 2).
// The column counts carry over because the order of rows does not affect them, provided `order`
// names each row once.
std::shared_ptr<const AlignmentModel> permute(const AlignmentModel& before,
                                              const std::vector<int>& order) {
    SnapshotBuilder next(before);
    next.shareShortRuns();
    for (size_t i = 0; i < order.size();) {
        size_t end = i + 1;
        while (end < order.size() && order[end] == order[end - 1] + 1) ++end;
        next.keep(order[i], order[end - 1] + 1);
        i = end;
    }
    return next.finish(before.columnCount(), before.counts());
}

// For {2, 0, 1} this gives {1, 2, 0}, and permuting by that restores the first order. The values
// index the result directly, so they must be a permutation of 0 to size - 1.
std::vector<int> inversePermutation(const std::vector<int>& order) {
    std::vector<int> inverse(order.size());
    for (size_t i = 0; i < order.size(); ++i) inverse[size_t(order[i])] = int(i);
    return inverse;
}

}  // namespace stelvane::editing
