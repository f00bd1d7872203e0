// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The edits of whole rows: out, back in, appended, in another order.
#include "stelvane/alignment/editsupport.h"
#include "stelvane/alignment/snapshotbuilder.h"
#include "stelvane/common/bytevectors.h"
#include "stelvane/common/errors.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <numeric>

namespace stelvane::editing {

namespace {
// Every row of `model` with `extra` '-' more at its end.
std::shared_ptr<const AlignmentModel> widen(const AlignmentModel& model, int extra) {
    // With nothing to pad, no row is listed for rewriting and the counts stay as they are.
    if (extra == 0) return rewriteRows(model, {}, model.counts(), {});
    ColumnCounts counts = model.counts();
    // The new columns are numbered in the widened alignment: 10 columns and 3 extra make them the
    // last 3 of 13.
    counts.insertColumns(lastColumns(model.columnCount() + extra, extra));
    const int width = model.columnCount();
    return rewriteAll(model, width + extra, std::move(counts),
                      [&](int, QByteArrayView cells, char* out) {
                          std::memcpy(out, cells.data(), size_t(width));
                          std::memset(out + width, '-', size_t(extra));
                      });
}

// Returns the order as the old row for each new place, and puts the new places of the rows that
// did move in `movedTo`, from which the inverse is made. With 5 rows, moving {1, 2} by +1 gives 0
// 3 1 2 4 and `movedTo` {2, 3}. `rows` must ascend, or the runs are not recognised.
std::vector<int> moveByOne(const AlignmentModel& model, const std::vector<int>& rows, int offset,
                           std::vector<int>& movedTo) {
    std::vector<int> order(size_t(model.rowCount()));
    std::iota(order.begin(), order.end(), 0);
    if (offset != 1 && offset != -1)
        throw ValueError(QStringLiteral("Rows move by one at a time."));
    std::vector<char> chosen(order.size(), 0);
    for (int r : rows) chosen[size_t(r)] = 1;
    const int n = model.rowCount();
    for (size_t i = 0; i < rows.size();) {
        // Neighbouring rows move as one run, a to b. Runs are separated by at least one row that
        // stays, so the stretches rotated for different runs never overlap.
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
        const int a = rows[i], b = rows[j];
        i = j + 1;
        const int other = offset > 0 ? b + 1 : a - 1;
        // A run already at the edge stays and is left out of `movedTo`; the inverse would
        // otherwise move rows that had not moved. Moving {0, 2} by -1 leaves row 0 and gives
        // `movedTo` {1}.
        if (other < 0 || other >= n) continue;
        // The run and the row beside it trade places.
        if (offset > 0) {
            std::rotate(order.begin() + a, order.begin() + b + 1, order.begin() + b + 2);
        } else {
            std::rotate(order.begin() + a - 1, order.begin() + a, order.begin() + b + 1);
        }
        for (int r = a; r <= b; ++r) movedTo.push_back(r + offset);
    }
    std::sort(movedTo.begin(), movedTo.end());
    return order;
}

// `index` counts places among the rows that are left once the chosen ones are out, not places in
// the old alignment. With 5 rows, {1, 3} to index 2: the rest is 0 2 4, the result 0 2 1 3 4.
std::vector<int> moveTo(const AlignmentModel& model, const std::vector<int>& rows, int index) {
    std::vector<int> rest;
    std::vector<char> chosen(size_t(model.rowCount()), 0);
    for (int r : rows) chosen[size_t(r)] = 1;
    for (int r = 0; r < model.rowCount(); ++r)
        if (!chosen[size_t(r)]) rest.push_back(r);
    // An index beyond the end puts the rows last, a negative one first.
    const auto at = rest.begin() + std::clamp<ptrdiff_t>(index, 0, ptrdiff_t(rest.size()));
    rest.insert(at, rows.begin(), rows.end());
    return rest;
}

// Contiguous rows [index, index + rows.size()) go back to the places `rows`.
std::vector<int> scatter(const AlignmentModel& model, const std::vector<int>& rows, int index) {
    // Undoes moveTo(). For 5 rows, `rows` {1, 3} and index 2, the order is 0 2 1 3 4: places 1 and
    // 3 take from the block at 2 and 3, the other places take 0, 1 and 4.
    const int n = model.rowCount(), k = int(rows.size());
    if (index < 0 || index + k > n)
        throw ValueError(QStringLiteral("The rows to move back are not in the alignment."));
    std::vector<int> order;
    order.reserve(size_t(n));
    int fromBlock = index, fromRest = 0;
    size_t next = 0;
    for (int i = 0; i < n; ++i) {
        // `next` advances only on a match, so `rows` has to ascend.
        if (next < rows.size() && rows[next] == i) {
            order.push_back(fromBlock++);
            ++next;
            continue;
        }
        // The block's rows are handed out by `fromBlock`, so the counter for the others jumps over
        // them on reaching the block.
        if (fromRest == index) fromRest += k;
        order.push_back(fromRest++);
    }
    return order;
}

int ungapped(QByteArrayView cells) {
    return int(cells.size() - countOf(cells.data(), cells.size(), '-') -
               countOf(cells.data(), cells.size(), '.'));
}

// Sixteen cells at once: the alignments sorted this way are large.
double identity(QByteArrayView row, QByteArrayView reference, int residues) {
    // The share of the reference's residues that the row has in the same column, case ignored.
    // Columns where the reference has a gap do not count: for reference AC-G and row acTT, 2 of 3
    // residues match. The row must be at least as long as the reference.
    const qsizetype size = reference.size();
    int same = 0;
    qsizetype c = 0;
    for (; c + 16 <= size; c += 16) {
        const Bytes r = loadBytes(reference.data() + c), w = loadBytes(row.data() + c);
        // Setting bit 0x20 on both sides makes upper and lower case compare equal. The mask drops
        // the cells where the reference holds a gap, and the bits left are the matches.
        same += std::popcount(
            bitsOf(~(Bytes(r == '-') | Bytes(r == '.')) & Bytes((w | 0x20) == (r | 0x20))));
    }
    for (; c < size; ++c) {
        const char r = reference[c];
        same += !AlignmentModel::isGap(r) && (row[c] | 0x20) == (r | 0x20);
    }
    // A reference of gaps alone has no residues to divide by.
    return residues == 0 ? 0.0 : double(same) / residues;
}

// Returns the old row for each new place and sets `name` for the edit. The sorts are stable and
// start from the present order, so rows that tie keep their places relative to each other.
std::vector<int> sorted(const AlignmentModel& model, const AlignmentEdit& edit, QString& name) {
    std::vector<int> order(size_t(model.rowCount()));
    std::iota(order.begin(), order.end(), 0);
    switch (edit.key) {
        case AlignmentEdit::SortKey::Name: {
            name = QStringLiteral("Sort rows by name");
            std::vector<QByteArray> folded(order.size());
            for (int r = 0; r < model.rowCount(); ++r)
                folded[size_t(r)] = model.nameBytes(r).toByteArray().toLower();
            // Names that differ only in case are ordered by their bytes, which puts Seq before
            // seq. The lower-case copies are made beforehand, not anew in each comparison.
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                const int c = folded[size_t(a)].compare(folded[size_t(b)]);
                return c != 0 ? c < 0 : model.nameBytes(a) < model.nameBytes(b);
            });
            return order;
        }
        case AlignmentEdit::SortKey::UngappedLength: {
            name = QStringLiteral("Sort rows by length");
            std::vector<int> length(order.size());
            for (int r = 0; r < model.rowCount(); ++r) length[size_t(r)] = ungapped(model.row(r));
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return length[size_t(a)] < length[size_t(b)]; });
            return order;
        }
        case AlignmentEdit::SortKey::Identity: {
            name = QStringLiteral("Sort rows by identity");
            if (edit.reference < 0 || edit.reference >= model.rowCount())
                throw ValueError(
                    QStringLiteral("Choose a row of the alignment to sort by identity to."));
            const QByteArrayView reference = model.row(edit.reference);
            std::vector<double> share(order.size());
            const int residues = ungapped(reference);
            for (int r = 0; r < model.rowCount(); ++r)
                share[size_t(r)] = identity(model.row(r), reference, residues);
            // The other shares are at most 1, so 2 sorts ahead of them, even ahead of an identical
            // row higher up.
            share[size_t(edit.reference)] = 2;  // first, whatever its own gaps
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return share[size_t(a)] > share[size_t(b)]; });
            return order;
        }
    }
    // Reached by a key value that no case above handles.
    throw ValueError(QStringLiteral("The rows cannot be sorted that way."));
}

// The complement of an IUPAC code, case kept; 0 for a letter that is none.
char complement(char cell, bool rna) {
    // The two tables pair up by position: R is the sixth letter in the first and Y the sixth in
    // the second, so r becomes y. T and U both give A.
    static constexpr char kFrom[] = "ACGTURYKMSWBDHVN";
    static constexpr char kTo[] = "TGCAAYRMKSWVHDBN";
    // Clearing bit 0x20 turns a letter into upper case. A '-' or '.' becomes a control character,
    // which is not in the table, so gaps return 0 and callers leave them alone.
    const char upper = char(cell & ~0x20);
    // The length of 16 keeps the terminating zero out of the search.
    const char* at = std::char_traits<char>::find(kFrom, 16, upper);
    if (!at) return 0;
    char to = kTo[at - kFrom];
    if (rna && to == 'T') to = 'U';
    return char(to | (cell & 0x20));
}
}  // namespace

// Builds the new snapshot from the runs between the deleted rows, and keeps their names and cells
// for the inverse. A count above 0 also cuts that many columns off the right, as when undoing an
// append that widened the alignment.
AppliedEdit deleteRows(const AlignmentModel& before, const AlignmentEdit& edit) {
    checkRows(before, edit.rows);
    const int width = before.columnCount(), cut = edit.count;
    if (cut < 0 || cut > width)
        throw ValueError(QStringLiteral("The columns to cut are not in the alignment."));
    AppliedEdit done;
    done.name =
        QStringLiteral("Delete %1").arg(counted(qsizetype(edit.rows.size()), "row", "rows"));
    done.inverse.kind = Kind::InsertRows;
    done.inverse.rows = edit.rows;
    done.inverse.count = cut;
    ColumnCounts counts = before.counts();
    SnapshotBuilder next(before);
    int kept = 0;
    // With 5 rows and {1, 3} deleted, the runs kept are [0, 1), [2, 3) and [4, 5). This needs
    // ascending rows; an empty run between two neighbours is skipped by keep().
    for (int r : edit.rows) {
        next.keep(kept, r);
        kept = r + 1;
        done.inverse.names.push_back(before.nameBytes(r).toByteArray());
        // Stored at full width, before any cut, because insertRows() widens the alignment first
        // and then expects rows of that width.
        done.inverse.text.append(before.row(r));
        counts.change(before.row(r), -1);
    }
    next.keep(kept, before.rowCount());
    done.after = next.finish(width, std::move(counts));
    // Columns go after the rows. The cells cut from the remaining rows are not stored: the inverse
    // brings these columns back as gaps there.
    if (cut > 0) {
        ColumnCounts narrowed = done.after->counts();
        narrowed.eraseColumns(lastColumns(width, cut));
        done.after = rewriteAll(*done.after, width - cut, std::move(narrowed),
                                [&](int, QByteArrayView cells, char* out) {
                                    std::memcpy(out, cells.data(), size_t(width - cut));
                                });
    }
    return done;
}

// `edit.rows` are the places the rows will have afterwards, so they are checked against the new
// total and not the present one.
AppliedEdit insertRows(const AlignmentModel& before, const AlignmentEdit& edit) {
    const std::shared_ptr<const AlignmentModel> wide = widen(before, edit.count);
    const int width = wide->columnCount(), total = before.rowCount() + int(edit.rows.size());
    checkColumns(total, edit.rows);
    // The slicing below relies on this: one name for each row, and text of exactly one full width
    // for each.
    if (edit.names.size() != edit.rows.size() ||
        edit.text.size() != qsizetype(edit.rows.size()) * width)
        throw ValueError(QStringLiteral("The rows to put back do not fit the alignment."));
    ColumnCounts counts = wide->counts();
    SnapshotBuilder next(*wide);
    int kept = 0;
    for (size_t i = 0; i < edit.rows.size(); ++i) {
        // Of the final places before rows[i], i are taken by rows already put in, so the old rows
        // go up to rows[i] - i. Putting rows at {1, 3} into 3 rows keeps [0, 1), [1, 2) and [2, 3)
        // around them.
        const int from = kept, to = edit.rows[i] - int(i);
        next.keep(from, to);
        kept = to;
        const QByteArrayView cells = QByteArrayView(edit.text).sliced(qsizetype(i) * width, width);
        next.add(edit.names[i], cells);
        counts.change(cells, +1);
    }
    next.keep(kept, wide->rowCount());
    AppliedEdit done;
    done.name =
        QStringLiteral("Put back %1").arg(counted(qsizetype(edit.rows.size()), "row", "rows"));
    done.inverse = AlignmentEdit::deleteRows(edit.rows);
    // Taking the rows out again must also remove the columns added here.
    done.inverse.count = edit.count;
    done.after = next.finish(width, std::move(counts));
    return done;
}

AppliedEdit appendRows(const AlignmentModel& before, const AlignmentEdit& edit) {
    const std::shared_ptr<const AlignmentModel> read = AlignmentModel::fromBytes(edit.text);
    // The missing '>' line is recognised by the wording of the reader's message, so the two must
    // change together. Other problems it reports do not stop the append.
    if (read->rowCount() == 0 ||
        read->problem().startsWith(QStringLiteral("The text does not start")))
        throw ValueError(
            QStringLiteral("The text to add is not FASTA: it needs a '>' line with a "
                           "name before each sequence."));
    int longest = 0;
    for (int r = 0; r < read->rowCount(); ++r)
        longest = std::max(longest, int(read->row(r).size()));
    // The longest new row decides the width. With 10 columns and a longest row of 12, old rows
    // gain 2 gaps and shorter new ones are filled up to 12; with a longest of 7 the width stays 10
    // and the new rows are filled.
    const int width = before.columnCount(), extra = std::max(0, longest - width);
    AppliedEdit done;
    const std::shared_ptr<const AlignmentModel> wide = widen(before, extra);
    // `padded` tells whether any row, old or new, was given gaps. An empty alignment has no old
    // rows to pad.
    done.padded = extra > 0 && before.rowCount() > 0;
    ColumnCounts counts = wide->counts();
    SnapshotBuilder next(*wide);
    next.keep(0, wide->rowCount());
    QByteArray cells;
    for (int r = 0; r < read->rowCount(); ++r) {
        cells = read->row(r).toByteArray();
        done.padded = done.padded || cells.size() < width + extra;
        cells.append(QByteArray(width + extra - cells.size(), '-'));
        next.add(read->nameBytes(r), cells);
        counts.change(cells, +1);
    }
    done.name = QStringLiteral("Append %1").arg(counted(read->rowCount(), "row", "rows"));
    done.inverse.kind = Kind::DeleteRows;
    for (int r = 0; r < read->rowCount(); ++r) done.inverse.rows.push_back(before.rowCount() + r);
    // Undoing the append cuts the added columns too, which restores the old width.
    done.inverse.count = extra;
    done.after = next.finish(width + extra, std::move(counts));
    return done;
}

// Each kind is reduced to an order, the old row for each new place, that permute() carries out.
// They differ in how the order is found and in the edit that undoes it.
AppliedEdit reorderRows(const AlignmentModel& before, const AlignmentEdit& edit) {
    AppliedEdit done;
    std::vector<int> order;
    const qsizetype moved = qsizetype(edit.rows.size());
    switch (edit.kind) {
        case Kind::MoveRows: {
            checkRows(before, edit.rows);
            std::vector<int> movedTo;
            order = moveByOne(before, edit.rows, edit.offset, movedTo);
            done.name = QStringLiteral("Move %1").arg(counted(moved, "row", "rows"));
            // Names the rows by their new places, without those that were stopped at an edge.
            done.inverse = AlignmentEdit::moveRows(std::move(movedTo), -edit.offset);
            break;
        }
        case Kind::MoveRowsTo: {
            checkRows(before, edit.rows);
            order = moveTo(before, edit.rows, edit.index);
            done.name = QStringLiteral("Move %1").arg(counted(moved, "row", "rows"));
            // The rows may come from separate places but end up as one block, so a plain move back
            // cannot undo this.
            done.inverse.kind = Kind::ScatterRows;
            done.inverse.rows = edit.rows;
            // Looked up in the result because moveTo() clamps the index: {0, 1} of 5 rows to index
            // 99 starts at 3. With no rows, -1 is not found and the index is the row count, which
            // scatter() accepts for an empty block.
            done.inverse.index =
                int(std::find(order.begin(), order.end(), edit.rows.empty() ? -1 : edit.rows[0]) -
                    order.begin());
            break;
        }
        case Kind::ScatterRows:
            checkRows(before, edit.rows);
            order = scatter(before, edit.rows, edit.index);
            done.name = QStringLiteral("Move %1").arg(counted(moved, "row", "rows"));
            // The index fits unchanged: the block had that many other rows before it, which is how
            // moveTo() counts.
            done.inverse = AlignmentEdit::moveRowsTo(edit.rows, edit.index);
            break;
        case Kind::SortRows:
            order = sorted(before, edit, done.name);
            break;
        default: {
            // This order comes with the edit, so it is checked first: sorted, it must read 0, 1, 2
            // and so on to the last row. A repeated, absent or out-of-range row fails.
            order = edit.rows;
            std::vector<int> check = order;
            std::sort(check.begin(), check.end());
            bool each = check.size() == size_t(before.rowCount());
            for (size_t i = 0; i < check.size() && each; ++i) each = check[i] == int(i);
            if (!each)
                throw ValueError(QStringLiteral("The new order of the rows names each row once."));
            done.name = QStringLiteral("Reorder rows");
        }
    }
    // The moves set their own inverse above. For these two it is the inverse permutation: order 2
    // 0 1 is undone by 1 2 0.
    if (edit.kind == Kind::SortRows || edit.kind == Kind::PermuteRows) {
        done.inverse.kind = Kind::PermuteRows;
        done.inverse.rows = inversePermutation(order);
    }
    bool same = true;
    for (size_t i = 0; i < order.size() && same; ++i) same = order[i] == int(i);
    // An order that leaves each row in its place is reported as no change, such as sorting rows
    // that are already sorted.
    done.changed = !same;
    done.after = permute(before, order);
    return done;
}

// All rows are checked before any is rewritten. The inverse is the same operation on the same
// rows, with a flag for each that says whether A turns into U or T.
AppliedEdit reverseComplement(const AlignmentModel& before, const AlignmentEdit& edit) {
    checkRows(before, edit.rows);
    if (!edit.rna.empty() && edit.rna.size() != edit.rows.size())
        throw ValueError(QStringLiteral("The edit says RNA or not for some rows only."));
    AppliedEdit done;
    done.name = QStringLiteral("Reverse-complement %1")
                    .arg(counted(qsizetype(edit.rows.size()), "row", "rows"));
    done.inverse = AlignmentEdit::reverseComplement(edit.rows);
    for (size_t i = 0; i < edit.rows.size(); ++i) {
        const QByteArrayView cells = before.row(edit.rows[i]);
        bool t = false, u = false;
        for (char cell : cells) {
            t = t || (cell | 0x20) == 't';
            u = u || (cell | 0x20) == 'u';
            // Only letters are tested, so gaps pass. The cast matters because isalpha() is
            // undefined for negative values.
            if (std::isalpha(uchar(cell)) && complement(cell, false) == 0)
                throw ValueError(QStringLiteral("Row %1 (%2) holds protein residues; only DNA or "
                                                "RNA rows can be reverse-complemented.")
                                     .arg(edit.rows[i] + 1)
                                     .arg(quoted(before.name(edit.rows[i]))));
        }
        // T and U both turn into A, so a row with both could not be restored.
        if (t && u)
            throw ValueError(
                QStringLiteral("Row %1 (%2) holds both T and U; make it DNA or RNA first.")
                    .arg(edit.rows[i] + 1)
                    .arg(quoted(before.name(edit.rows[i]))));
        // The flag has to be remembered, as the result may show neither letter: GUU becomes AAC,
        // and undoing that without the flag would give GTT. Flags that came with the edit take
        // precedence over what the cells show.
        done.inverse.rna.push_back(edit.rna.empty() ? quint8(u) : edit.rna[i]);
    }
    size_t i = 0;
    done.after =
        rewriteRows(before, edit.rows, before.counts(), [&](int, QByteArray& cells, QByteArray&) {
            // `i` counts calls, so the rows have to be visited once each in the order of
            // `edit.rows`.
            const bool rna = done.inverse.rna[i++] != 0;
            std::reverse(cells.begin(), cells.end());
            for (char& cell : cells)
                if (const char c = complement(cell, rna)) cell = c;
        });
    return done;
}

}  // namespace stelvane::editing
