// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Random sequences of every kind of edit, on alignments with odd names, lower
// case and both gap signs, against the same edits done on plain strings.
#include "plainalignment.h"
#include "stelvane/alignment/alignmentdocument.h"
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <iostream>

using namespace stelvane;
using testing_support::PlainAlignment;

namespace {

using Edit = AlignmentEdit;

// Applies long random runs of edits to an AlignmentDocument and, in step, to a PlainAlignment, and
// requires both to refuse the same edits and to hold the same rows after each accepted one. The
// fixture draws its values from one generator seeded by the shape, so a failing step comes up
// again at the next run. Edits are drawn to fit the document's current size, and at the end they
// are undone back to the opened rows and redone to the last ones.
struct Shape {
    const char* name;
    int rows, columns, steps;
    quint32 seed;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

class RandomEdits : public ::testing::TestWithParam<Shape> {
protected:
    QRandomGenerator random{GetParam().seed};

    int below(int n) { return n <= 0 ? 0 : int(random.bounded(quint32(n))); }

    QByteArray cells(int width, int kind) {
        static const char* const kAlphabets[] = {"ACGTNacgtn", "ACGUacgu",
                                                 "ACDEFGHIKLMNPQRSTVWYmkl"};
        const QByteArray letters(kAlphabets[kind]);
        QByteArray out;
        for (int c = 0; c < width; ++c) {
            // Rolls 0 to 2 give '-', 3 gives '.' and 4 to 9 a letter, so about four cells in ten
            // are gaps.
            const int roll = below(10);
            out += roll < 3 ? '-' : roll < 4 ? '.' : letters[below(int(letters.size()))];
        }
        return out;
    }

    // Names may repeat: seven stems with 50 numbers make 350 names, fewer than the 400 rows of the
    // Wide shape, so equal names are certain there.
    QByteArray name() {
        static const char* const kNames[] = {"seq", "Seq 2|x", "\xc3\xa9t\xc3\xa9", "a:b;c", "zz",
                                             "B",   "n"};
        return QByteArray(kNames[below(7)]) + QByteArray::number(below(50));
    }

    QByteArray fasta(int rows, int columns) {
        QByteArray text;
        for (int r = 0; r < rows; ++r) text += '>' + name() + '\n' + cells(columns, r % 3) + '\n';
        return text;
    }

    // Gives distinct rows in rising order, at most five, and at least one unless n is 0. Small
    // alignments favour the first rows: for n = 8 and wanted = 5 the check is below(8) < 10, so
    // rows 0 to 4 are taken.
    std::vector<int> someRows(int n) {
        std::vector<int> rows;
        const int wanted = 1 + below(std::min(n, 5));
        for (int r = 0; r < n && int(rows.size()) < wanted; ++r)
            if (below(n) < wanted * 2) rows.push_back(r);
        if (rows.empty() && n > 0) rows.push_back(below(n));
        return rows;
    }

    // Up to 4 rows by 8 columns, both ends included and clamped to the last row and column: in 12
    // columns, left 10 plus 5 ends at 11.
    CellRange block(const AlignmentModel& m) {
        const int top = below(m.rowCount()), left = below(m.columnCount());
        return {top, left, std::min(m.rowCount() - 1, top + below(4)),
                std::min(m.columnCount() - 1, left + below(8))};
    }

    Edit anyEdit(const AlignmentModel& m) {
        const int n = m.rowCount(), w = m.columnCount();
        // Keep the alignment from running out of rows or columns.
        if (n < 3) return Edit::appendRows(fasta(3, w));
        if (w < 6) return Edit::insertGaps(someRows(n), below(w + 1), 3);
        switch (below(Edit::kKinds - 6)) {
            case 0:
                return Edit::insertGaps(someRows(n), below(w + 1), 1 + below(3));
            case 1:
                return Edit::deleteGaps(block(m));
            case 2:
                return Edit::slideBlock(block(m), below(7) - 3);
            case 3:
                return n > 4 ? Edit::deleteRows(someRows(n)) : Edit::renameRow(below(n), "x");
            case 4:
                return Edit::renameRow(below(n), below(8) == 0 ? QByteArray(" ") : name());
            case 5:
                return Edit::moveRows(someRows(n), below(2) ? 1 : -1);
            case 6:
                return Edit::moveRowsTo(someRows(n), below(n));
            case 7:
                return Edit::sortRows(Edit::SortKey(below(3)), below(n));
            case 8: {
                std::vector<int> columns;
                // Each column has a chance of 2 in w, so about two are picked. The list may come
                // out empty, at 12 columns in about one case of nine, which tries the edit without
                // columns as well.
                for (int c = 0; c < w; ++c)
                    if (below(w) < 2) columns.push_back(c);
                return Edit::deleteColumns(columns);
            }
            case 9:
                return Edit::deleteGapOnlyColumns();
            case 10:
                return Edit::deleteGappyColumns(0.5 + 0.5 * random.generateDouble());
            case 11:
                return Edit::removeAllGaps(someRows(n));
            case 12:
                return Edit::reverseComplement(someRows(n));
            default:
                // New rows are from 3 cells narrower to 2 wider than the alignment, 9 to 14 for 12
                // columns, so unequal widths are tried too.
                return Edit::appendRows(fasta(1 + below(3), std::max(1, w - 3 + below(6))));
        }
    }
};

// A failed ASSERT leaves only this helper; a caller that must stop has to ask HasFatalFailure().
void expectSame(const AlignmentModel& model, const PlainAlignment& plain, int step) {
    ASSERT_EQ(PlainAlignment::of(model), plain) << "after step " << step;
}

// Joins the rows in their current order, counts them from scratch and compares the result with
// what the model reports, so a figure left stale by an edit shows up. Shares are compared exactly,
// without a tolerance.
void expectFreshStatistics(const AlignmentModel& model, int step) {
    QByteArray all;
    for (int r = 0; r < model.rowCount(); ++r) all += model.row(r);
    const ColumnStatistics fresh =
        ColumnStatistics::compute(all.constData(), model.rowCount(), model.columnCount());
    EXPECT_EQ(model.statistics().consensus, fresh.consensus) << "after step " << step;
    EXPECT_EQ(model.statistics().share, fresh.share) << "after step " << step;
    EXPECT_EQ(model.statistics().alphabet, fresh.alphabet) << "after step " << step;
}

}  // namespace

TEST_P(RandomEdits, GiveThePlainRowsAfterEveryStepAndUndoToTheOpenedOnes) {
    const Shape& shape = GetParam();
    const auto opened = AlignmentModel::fromBytes(fasta(shape.rows, shape.columns));
    AlignmentDocument document(opened);
    // Large enough to keep the whole run in the history, as the loop at the end has to undo to the
    // very first step. The cast keeps the shift in 64 bits.
    document.setHistoryLimit(qint64(1) << 40);
    PlainAlignment plain = PlainAlignment::of(*opened);
    const PlainAlignment original = plain;
    int refused = 0;
    for (int step = 0; step < shape.steps; ++step) {
        const Edit edit = anyEdit(*document.current());
        const PlainAlignment before = plain;
        const bool expected = plain.apply(edit);
        AppliedEdit done;
        try {
            done = document.apply(edit);
        } catch (const ValueError& e) {
            ++refused;
            ASSERT_FALSE(expected) << "step " << step << " refused: " << e.message().toStdString();
            // plain.apply has already run by now, so the copy is put back before the next step.
            plain = before;
            continue;
        }
        ASSERT_TRUE(expected) << "step " << step << " (kind " << int(edit.kind)
                              << ") was done, not refused";
        expectSame(*document.current(), plain, step);
        if (HasFatalFailure()) {
            std::cerr << "kind " << int(edit.kind) << " column " << edit.column << " count "
                      << edit.count << " rows";
            for (int r : edit.rows) std::cerr << ' ' << r;
            std::cerr << " before:";
            PrintTo(before, &std::cerr);
            return;
        }
        if (step % 97 == 0) expectFreshStatistics(*document.current(), step);
        // An edit that changed nothing is left out, because an undo might then take back an
        // earlier one. The redo restores the state the next step starts from.
        if (done.changed && below(10) == 0) {
            document.undo();
            expectSame(*document.current(), before, step);
            document.redo();
            expectSame(*document.current(), plain, step);
        }
    }
    expectFreshStatistics(*document.current(), shape.steps);
    EXPECT_LT(refused, shape.steps / 2);
    const PlainAlignment edited = plain;
    int undone = 0;
    // Counted while undoing and not taken from the number of steps, since refused edits leave
    // nothing to undo.
    for (; document.canUndo(); ++undone) document.undo();
    expectSame(*document.current(), original, -1);
    EXPECT_FALSE(document.modified());
    for (int i = 0; i < undone; ++i) document.redo();
    expectSame(*document.current(), edited, -1);
}

// Small: every edge is near. Wide: a piece of storage holds a hundred rows,
// so runs of rows are shared and copied across pieces.
INSTANTIATE_TEST_SUITE_P(Shapes, RandomEdits,
                         ::testing::Values(Shape{"Small", 8, 12, 4000, 7},
                                           Shape{"SmallOtherSeed", 8, 12, 4000, 1234},
                                           Shape{"Wide", 400, 1200, 1500, 42}),
                         [](const auto& info) { return std::string(info.param.name); });
