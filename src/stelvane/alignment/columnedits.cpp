// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The edits that change which columns the alignment has, or that move cells
// across columns in some rows: gaps in and out, columns out and back.
#include "stelvane/alignment/editsupport.h"
#include "stelvane/common/errors.h"

#include <algorithm>
#include <cstring>

namespace stelvane::editing {

namespace {
// True for an empty view too, so a span of no cells counts as gaps.
bool allGaps(QByteArrayView cells) {
    return std::all_of(cells.begin(), cells.end(), AlignmentModel::isGap);
}

// The columns whose gaps are more than `most` of `rows`: where the letters
// alone leave room for that many, the cells are looked at.
std::vector<int> gappyColumns(const AlignmentModel& model, double most) {
    // With no rows the gap-only limit is -0.5, which a count of 0 gaps exceeds; the guard keeps
    // such a model from reporting columns.
    const int columns = model.rowCount() == 0 ? 0 : model.columnCount();
    std::vector<int> candidates;
    // Cells that are not letters include signs such as '*' as well as gaps, so this count can be
    // too high but never too low. It rules columns out cheaply; the exact count below decides.
    for (int c = 0; c < columns; ++c)
        if (double(model.rowCount() - qint64(model.counts().letters(c))) > most)
            candidates.push_back(c);
    std::vector<int> gaps(candidates.size(), 0);
    // Reads the cells row by row, in the order they lie in each row, and only at the candidate
    // columns.
    for (int r = 0; r < model.rowCount(); ++r) {
        const char* cells = model.row(r).data();
        for (size_t i = 0; i < candidates.size(); ++i)
            gaps[i] += AlignmentModel::isGap(cells[candidates[i]]);
    }
    // Candidates were gathered from left to right, so the result is ascending and distinct, as
    // eraseColumns and the keep-runs in deleteColumns need.
    std::vector<int> found;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (double(gaps[i]) > most) found.push_back(candidates[i]);
    return found;
}
}  // namespace

// Keeps the width when each given row can give up n gaps at its end, and otherwise widens every
// row. The choice is stored in the inverse as `widened`, because closeGaps has to undo the two
// cases differently.
AppliedEdit insertGaps(const AlignmentModel& before, const AlignmentEdit& edit) {
    checkRows(before, edit.rows);
    const int width = before.columnCount(), at = edit.column, n = edit.count;
    // A column equal to the width is allowed and puts the gaps after the last cell.
    if (at < 0 || at > width || n < 1 || n > (1 << 20))
        throw ValueError(
            QStringLiteral("Gaps go in between column 1 and the end, one or more at a time."));
    // Tested first because last(n) below needs rows of at least n cells. A single row without
    // enough gaps at its end widens the whole alignment.
    bool widened = n > width;
    for (size_t i = 0; i < edit.rows.size() && !widened; ++i)
        widened = !allGaps(before.row(edit.rows[i]).last(n));
    AppliedEdit done;
    done.name = QStringLiteral("Insert %1").arg(counted(n, "gap", "gaps"));
    done.inverse.kind = Kind::CloseGaps;
    done.inverse.rows = edit.rows;
    done.inverse.column = at;
    done.inverse.count = n;
    done.inverse.widened = widened;
    const QByteArray gaps(n, '-');
    if (!widened) {
        // The cells pushed past the end, gaps all: some of the row's, or of those inserted.
        done.after = rewriteRows(before, edit.rows, before.counts(),
                                 [&](int, QByteArray& cells, QByteArray&) {
                                     // With n = 2 and at = 1, "AC--" becomes "A--C--"; the last
                                     // two cells go to the inverse and "A--C" stays. The inverse's
                                     // text thus holds n cells a row in the order the rows are
                                     // visited, and closeGaps finds them by the row's place in
                                     // edit.rows.
                                     cells.insert(at, gaps);
                                     done.inverse.text.append(cells.last(n));
                                     cells.chop(n);
                                 });
        return done;
    }
    // Only the given rows' letters move.
    ColumnCounts counts = before.counts();
    // The new columns must exist before the loop below, which adds letters up to n columns past
    // the old end.
    counts.insertColumns(lastColumns(width + n, n));
    std::vector<char> given(size_t(before.rowCount()), 0);
    for (int r : edit.rows) {
        given[size_t(r)] = 1;
        // Letters left of `at` keep their columns, so only the rest of the row is taken away and
        // counted again n columns further on.
        counts.change(before.row(r).sliced(at), -1, at);
        counts.change(before.row(r).sliced(at), +1, at + n);
    }
    done.after = rewriteAll(
        before, width + n, std::move(counts), [&](int r, QByteArrayView cells, char* out) {
            // A row not given splits at its end, so its gaps become padding. With width 4, at = 1
            // and n = 2, a given "ACGT" becomes "A--CGT" and another row "AC-T" becomes "AC-T--".
            const int split = given[size_t(r)] ? at : width;
            std::memcpy(out, cells.data(), size_t(split));
            std::memset(out + split, '-', size_t(n));
            std::memcpy(out + split + n, cells.data() + split, size_t(width - split));
        });
    return done;
}

// Undoes insertGaps. Without `widened`, each row first gets back the n cells it had lost at its
// end, then loses n cells at `at`, so the width stays; with it, every row becomes n columns
// shorter.
AppliedEdit closeGaps(const AlignmentModel& before, const AlignmentEdit& edit) {
    checkRows(before, edit.rows);
    const int width = before.columnCount(), at = edit.column, n = edit.count;
    // The bound is the length of the row the gaps are cut from: the width itself, or width + n
    // once the kept cells are appended. The slices below rely on this check and on the size of the
    // text.
    if (at < 0 || n < 1 || at + n > width + (edit.widened ? 0 : n) ||
        (!edit.widened && edit.text.size() != qsizetype(edit.rows.size()) * n))
        throw ValueError(QStringLiteral("The gaps to take out do not fit the alignment."));
    // All rows are checked before one is rewritten, on the row as it will be just before the cut,
    // so a residue at `at` refuses the whole edit.
    for (size_t i = 0; i < edit.rows.size(); ++i) {
        const QByteArray row =
            before.row(edit.rows[i]).toByteArray() +
            (edit.widened ? QByteArray() : edit.text.sliced(qsizetype(i) * n, n));
        if (!allGaps(QByteArrayView(row).sliced(at, n)))
            throw ValueError(
                QStringLiteral("Only gaps can be taken out, and row %1 has a residue there.")
                    .arg(edit.rows[i] + 1));
    }
    AppliedEdit done;
    done.name = QStringLiteral("Take out %1").arg(counted(n, "gap", "gaps"));
    done.inverse = AlignmentEdit::insertGaps(edit.rows, at, n);
    if (!edit.widened) {
        // Counts the rows as they are visited; that order has to be the order of edit.rows, or a
        // row would get another row's cells.
        size_t i = 0;
        done.after = rewriteRows(before, edit.rows, before.counts(),
                                 [&](int, QByteArray& cells, QByteArray&) {
                                     cells.append(edit.text.sliced(qsizetype(i++) * n, n));
                                     cells.remove(at, n);
                                 });
        return done;
    }
    ColumnCounts counts = before.counts();
    std::vector<char> given(size_t(before.rowCount()), 0);
    for (int r : edit.rows) {
        given[size_t(r)] = 1;
        // The n cells between the two slices are known to be gaps, so leaving them out of the
        // second call loses no letter.
        counts.change(before.row(r).sliced(at), -1, at);
        counts.change(before.row(r).sliced(at + n), +1, at);
    }
    // Comes after the loop, which still takes letters away from the old last columns.
    counts.eraseColumns(lastColumns(width, n));
    done.after = rewriteAll(
        before, width - n, std::move(counts), [&](int r, QByteArrayView cells, char* out) {
            // Given rows lose the n cells at `at`, the others their last n, where insertGaps put
            // the padding. With at = 1 and n = 2, "A--CGT" becomes "ACGT".
            const int split = given[size_t(r)] ? at : width - n;
            std::memcpy(out, cells.data(), size_t(split));
            std::memcpy(out + split, cells.data() + split + n, size_t(width - n - split));
        });
    return done;
}

// The three kinds differ only in how the columns are chosen; from there on they share one path and
// one inverse, InsertColumns.
AppliedEdit deleteColumns(const AlignmentModel& before, const AlignmentEdit& edit) {
    const int width = before.columnCount();
    std::vector<int> columns;
    AppliedEdit done;
    switch (edit.kind) {
        case Kind::DeleteGapOnlyColumns:
            // The comparison is strict, so half a row less than all is the limit: of 4 rows, only
            // 4 gaps exceed 3.5.
            columns = gappyColumns(before, before.rowCount() - 0.5);
            done.name =
                QStringLiteral("Delete %1")
                    .arg(counted(qsizetype(columns.size()), "gap-only column", "gap-only columns"));
            break;
        case Kind::DeleteGappyColumns:
            // Written as a negation so that NaN, which fails both comparisons, is refused too.
            if (!(edit.threshold >= 0 && edit.threshold <= 1))
                throw ValueError(QStringLiteral("The share of gaps is a number from 0 to 1."));
            // A column exactly at the threshold stays: at 0.5 with 4 rows, 3 gaps delete it and 2
            // do not. A threshold of 1 finds nothing.
            columns = gappyColumns(before, edit.threshold * before.rowCount());
            done.name =
                QStringLiteral("Delete %1")
                    .arg(counted(qsizetype(columns.size()), "gappy column", "gappy columns"));
            break;
        default:
            columns = edit.columns;
            checkColumns(width, columns);
            done.name = QStringLiteral("Delete %1")
                            .arg(counted(qsizetype(columns.size()), "column", "columns"));
    }
    done.removedColumns = int(columns.size());
    done.inverse.kind = Kind::InsertColumns;
    // The deleted cells are stored row after row, one cell for each deleted column, the layout
    // insertColumns reads back.
    done.inverse.text.resize(qsizetype(before.rowCount()) * qsizetype(columns.size()));
    char* kept = done.inverse.text.data();
    for (int r = 0; r < before.rowCount(); ++r) {
        const char* cells = before.row(r).data();
        for (int c : columns) *kept++ = cells[c];
    }
    if (columns.empty()) {
        done.changed = false;
        done.after = rewriteRows(before, {}, before.counts(), {});
        return done;
    }
    ColumnCounts counts = before.counts();
    counts.eraseColumns(columns);
    // Keep-runs between the deleted columns, the same for every row.
    std::vector<std::pair<int, int>> runs;
    // For width 6 and columns 1, 2 and 5 the runs are [0, 1) and [3, 5), the 3 cells that remain.
    // Neighbouring deleted columns leave no empty run between them.
    int from = 0;
    for (int c : columns) {
        if (c > from) runs.emplace_back(from, c);
        from = c + 1;
    }
    if (from < width) runs.emplace_back(from, width);
    done.after = rewriteAll(before, width - int(columns.size()), std::move(counts),
                            [&](int, QByteArrayView cells, char* out) {
                                for (auto [a, b] : runs) {
                                    std::memcpy(out, cells.data() + a, size_t(b - a));
                                    out += b - a;
                                }
                            });
    // Moved only here because the steps above still read the list.
    done.inverse.columns = std::move(columns);
    return done;
}

// The column numbers are positions in the widened result, not in `before`, so they are checked
// against the new width.
AppliedEdit insertColumns(const AlignmentModel& before, const AlignmentEdit& edit) {
    const qsizetype k = qsizetype(edit.columns.size());
    const int width = before.columnCount() + int(k);
    checkColumns(width, edit.columns);
    if (edit.text.size() != qsizetype(before.rowCount()) * k)
        throw ValueError(QStringLiteral("The columns to put back do not fit the alignment."));
    ColumnCounts counts = before.counts();
    // Makes the columns with zero counts first; the loop then adds the letters put back, in the
    // text's row order.
    counts.insertColumns(edit.columns);
    const char* put = edit.text.constData();
    for (int r = 0; r < before.rowCount(); ++r)
        for (qsizetype i = 0; i < k; ++i) counts.add(edit.columns[size_t(i)], *put++);
    AppliedEdit done;
    done.name = QStringLiteral("Put back %1").arg(counted(k, "column", "columns"));
    done.inverse = AlignmentEdit::deleteColumns(edit.columns);
    done.after =
        rewriteAll(before, width, std::move(counts), [&](int r, QByteArrayView cells, char* out) {
            // The runs of old cells between the columns put back.
            const char* put = edit.text.constData() + qsizetype(r) * k;
            // `from` walks the old cells and `to` the new row. Putting "xy" back at columns 1 and
            // 4 of "ACD" copies A, sets x, copies CD and sets y, which gives "AxCDy".
            int from = 0, to = 0;
            for (qsizetype i = 0; i < k; ++i) {
                const int at = edit.columns[size_t(i)];
                std::memcpy(out + to, cells.data() + from, size_t(at - to));
                from += at - to;
                out[at] = put[i];
                to = at + 1;
            }
            std::memcpy(out + to, cells.data() + from, size_t(width - to));
        });
    return done;
}

}  // namespace stelvane::editing
