// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One edit of an alignment as a value: what the user asked for, in row and
// column numbers of the snapshot it applies to, serialisable for the journal.
// applyEdit (applyedit.h) turns it into the next snapshot and its inverse.
// The kinds after AppendRows are inverses that applying an edit gives.
//
//   const AlignmentEdit edit = AlignmentEdit::deleteColumns({3, 4, 9});
//   QByteArray bytes = edit.serialise();              // into the journal
//   AlignmentEdit same = AlignmentEdit::deserialise(bytes);

#include "stelvane/alignment/cellrange.h"

#include <QByteArray>
#include <vector>

namespace stelvane {

struct AlignmentEdit {
    enum class Kind : quint8 {
        InsertGaps,
        DeleteGaps,
        SlideBlock,
        DeleteRows,
        RenameRow,
        MoveRows,
        MoveRowsTo,
        SortRows,
        DeleteColumns,
        DeleteGapOnlyColumns,
        DeleteGappyColumns,
        RemoveAllGaps,
        ReverseComplement,
        AppendRows,
        CloseGaps,
        RestoreCells,
        InsertRows,
        PermuteRows,
        ScatterRows,
        InsertColumns,
    };
    static constexpr int kKinds = int(Kind::InsertColumns) + 1;
    enum class SortKey : quint8 { Name, UngappedLength, Identity };

    Kind kind = Kind::InsertGaps;
    // A set of rows, ascending (PermuteRows: new row i is old row rows[i]).
    std::vector<int> rows;
    // A set of columns, ascending.
    std::vector<int> columns;
    // A block of cells (DeleteGaps, SlideBlock).
    CellRange block;
    // The column gaps go in at or cells start at; how many gaps, cells or
    // trailing columns; how far a block or rows move; where rows go.
    int column = 0, count = 0, offset = 0, index = 0;
    SortKey key = SortKey::Name;
    int reference = -1;
    double threshold = 0;
    // A name, FASTA text or the cells an inverse puts back.
    QByteArray text;
    std::vector<QByteArray> names;
    // ReverseComplement: whether each row is RNA (empty: told by its letters).
    std::vector<quint8> rna;
    bool widened = false;

    // Gaps go in before `column` in `rows`; see applyEdit for the other rows.
    static AlignmentEdit insertGaps(std::vector<int> rows, int column, int count);
    static AlignmentEdit deleteGaps(CellRange block);
    static AlignmentEdit slideBlock(CellRange block, int offset);
    static AlignmentEdit deleteRows(std::vector<int> rows);
    static AlignmentEdit renameRow(int row, QByteArray name);
    // By one row up (-1) or down (+1).
    static AlignmentEdit moveRows(std::vector<int> rows, int offset);
    // Before the row now at `index` among the rows not moved.
    static AlignmentEdit moveRowsTo(std::vector<int> rows, int index);
    static AlignmentEdit sortRows(SortKey key, int reference = -1);
    static AlignmentEdit deleteColumns(std::vector<int> columns);
    static AlignmentEdit deleteGapOnlyColumns();
    // Columns whose share of gaps is above `threshold` (0..1).
    static AlignmentEdit deleteGappyColumns(double threshold);
    static AlignmentEdit removeAllGaps(std::vector<int> rows);
    static AlignmentEdit reverseComplement(std::vector<int> rows);
    static AlignmentEdit appendRows(QByteArray fasta);

    QByteArray serialise() const;
    // ValueError for bytes that are no edit.
    static AlignmentEdit deserialise(QByteArrayView bytes);
    // What the edit holds in memory, about.
    qint64 memoryBytes() const;
};

}  // namespace stelvane
