// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/columntrim.h"

#include "stelvane/alignment/gappycolumns.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/chunkwriter.h"
#include "stelvane/tandelo/core/formats/alignedrows.h"
#include "stelvane/tandelo/core/formats/records.h"

namespace stelvane::tandelo {

using namespace formats;

// Checks that FASTA text is an alignment, and cuts out the columns that hold too many gaps. Both
// functions read the text through AlignedRows and take the first row's residue count as the width.
// Only alignedColumns compares the other rows with it; withoutGappyColumns relies on rows of equal
// length. The trim goes over the rows twice: once to count gaps per column, then to copy what is
// kept.
qsizetype alignedColumns(const QByteArray& fasta, const QString& fileName, const QString& because) {
    const AlignedRows rows(fasta);
    if (rows.count() == 0)
        throw ValueError(QStringLiteral("%1 holds no sequence. %2.").arg(fileName, because));
    const qsizetype columns = rows.row(0).residues;
    for (qsizetype i = 1; i < rows.count(); ++i)
        if (rows.row(i).residues != columns)
            throw ValueError(QStringLiteral("%1 is not an alignment: sequence %2 (%3) has %4 "
                                            "columns, the first (%5) %6. %7.")
                                 .arg(fileName)
                                 .arg(i + 1)
                                 .arg(shown(rows.names()[size_t(i)]))
                                 .arg(rows.row(i).residues)
                                 .arg(shown(rows.names()[0]))
                                 .arg(columns)
                                 .arg(because));
    return columns;
}

Trimmed withoutGappyColumns(const QByteArray& alignment, double fraction) {
    const AlignedRows rows(alignment);
    Trimmed trimmed;
    // Without rows the width is 0, and the `columns > 0` test below keeps 0 removed of 0 from
    // counting as every column gone.
    trimmed.columns = rows.count() ? rows.row(0).residues : 0;
    GapCounts counts(trimmed.columns, rows.count());
    for (qsizetype i = 0; i < rows.count(); ++i)
        rows.row(i).eachPiece([&](qsizetype column, const char* piece, qsizetype n) {
            counts.add(QByteArrayView(piece, n), column);
        });
    const std::vector<qsizetype> gone = counts.above(fraction);
    trimmed.removed = qsizetype(gone.size());
    if (trimmed.columns > 0 && trimmed.removed == trimmed.columns)
        throw ValueError(QStringLiteral("Every one of the %1 columns has a gap share above %2, so "
                                        "no column would be left. Give a larger fraction.")
                             .arg(trimmed.columns)
                             .arg(fraction));
    // The result shares the input's bytes, so line lengths stay as they were instead of being
    // wrapped anew.
    if (gone.empty()) {  // the bytes as they came
        trimmed.fasta = alignment;
        return trimmed;
    }
    // One flag per column spares the copy loop a search in `gone`. With 5 columns and `gone` {1,
    // 3}, ACGTA becomes AGA.
    std::vector<bool> kept(size_t(trimmed.columns), true);
    for (const qsizetype column : gone) kept[size_t(column)] = false;
    // Both buffers serve every row in turn; `row` has one byte per kept column, so `at` stops
    // exactly at its end.
    QByteArray whole(trimmed.columns, ' '), row(trimmed.columns - trimmed.removed, ' ');
    trimmed.fasta = gathered([&](ChunkWriter& out) {
        for (qsizetype i = 0; i < rows.count(); ++i) {
            rows.row(i).copy(0, trimmed.columns, whole.data());
            char* at = row.data();
            for (qsizetype column = 0; column < trimmed.columns; ++column)
                if (kept[size_t(column)]) *at++ = whole[column];
            writeFastaRecord(rows.names()[size_t(i)], row, out);
        }
    });
    return trimmed;
}

}  // namespace stelvane::tandelo
