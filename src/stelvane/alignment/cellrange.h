// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A rectangle of an alignment's cells, rows and columns inclusive, and the
// FASTA text of the cells inside it.
//
//   const CellRange range = CellRange::spanning({2, 10}, {5, 4});   // rows 2-5, columns 4-10
//   clipboard->setText(QString::fromUtf8(range.fasta(*model)));

#include "stelvane/alignment/motifsearch.h"

#include <QByteArray>

namespace stelvane {

struct CellRange {
    int top = -1, left = -1, bottom = -1, right = -1;

    static CellRange spanning(CellPosition a, CellPosition b) {
        return {std::min(a.row, b.row), std::min(a.column, b.column), std::max(a.row, b.row),
                std::max(a.column, b.column)};
    }
    bool isEmpty() const { return top < 0; }
    bool contains(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    int rows() const { return isEmpty() ? 0 : bottom - top + 1; }
    int columns() const { return isEmpty() ? 0 : right - left + 1; }
    bool operator==(const CellRange&) const = default;

    // One record a row, ">name" and the cells as they are (gaps kept), each
    // row on one line; empty for an empty range.
    QByteArray fasta(const AlignmentModel& model) const {
        QByteArray text;
        if (isEmpty()) return text;
        text.reserve(qsizetype(rows()) * (columns() + 32));
        for (int r = top; r <= bottom; ++r) {
            text.append('>').append(model.nameBytes(r)).append('\n');
            text.append(model.row(r).sliced(left, columns())).append('\n');
        }
        return text;
    }
};

}  // namespace stelvane
