// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Trimming for phylogenetics: the columns whose gap share (gaps '-' and '.'
// over all rows) is above a fraction. One rule for the window's edit and the
// command line's --trim-gappy: a fraction of 0 takes every column with a gap,
// 1 none, and just under 1 the columns of gaps alone.
//
//   std::vector<qsizetype> gone = gappyColumns(*model, 0.5);   // ascending
//
//   GapCounts counts(columns, rows);   // rows that come in pieces
//   counts.add(piece, firstColumnOfPiece);
//   gone = counts.above(0.5);

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace stelvane {

class GapCounts {
public:
    GapCounts(qsizetype columns, qsizetype rows);

    // Counts the gaps among `cells`, a row's cells from column `from` on.
    void add(QByteArrayView cells, qsizetype from = 0);
    // The columns whose gaps, over the rows, are a share above `fraction`, in order.
    std::vector<qsizetype> above(double fraction) const;

private:
    std::vector<quint32> gaps_;
    qsizetype rows_;
};

// The same over an alignment that gives its rows whole (AlignmentModel's read API).
template <class Alignment>
std::vector<qsizetype> gappyColumns(const Alignment& alignment, double fraction) {
    GapCounts counts(alignment.columnCount(), alignment.rowCount());
    for (int r = 0; r < alignment.rowCount(); ++r) counts.add(alignment.row(r));
    return counts.above(fraction);
}

// The fraction a user typed ("0.5", "1"), or nothing unless it is a number from 0 to 1.
std::optional<double> gapShareLimit(const QString& text);

}  // namespace stelvane
