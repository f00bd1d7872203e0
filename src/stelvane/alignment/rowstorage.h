// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Rows of an alignment one after the other: their cells (a byte a cell, as
// written) in one buffer, their names in another. The reader fills one for a
// whole file; an edit fills one with the rows it writes. Snapshots share a
// storage through pieces of it and never change it once it is shared.
//
//   auto storage = std::make_shared<RowStorage>();
//   storage->append("seq1", "AC-GT");
//   QByteArrayView cells = storage->row(0);

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace stelvane {

struct RowStorage {
    QByteArray cells, names;
    // Each row's start and, after the last, the end of its cells; the same for names.
    std::vector<qint64> rowStarts{0}, nameStarts{0};

    int rows() const { return int(rowStarts.size()) - 1; }
    QByteArrayView row(int r) const {
        return QByteArrayView(cells).sliced(rowStarts[size_t(r)],
                                            rowStarts[size_t(r) + 1] - rowStarts[size_t(r)]);
    }
    QByteArrayView name(int r) const {
        return QByteArrayView(names).sliced(nameStarts[size_t(r)],
                                            nameStarts[size_t(r) + 1] - nameStarts[size_t(r)]);
    }
    void append(QByteArrayView name, QByteArrayView rowCells) {
        names.append(name);
        nameStarts.push_back(names.size());
        cells.append(rowCells);
        rowStarts.push_back(cells.size());
    }
    qint64 memoryBytes() const {
        return qint64(sizeof(*this)) + cells.capacity() + names.capacity() +
               qint64((rowStarts.capacity() + nameStarts.capacity()) * sizeof(qint64));
    }
};

}  // namespace stelvane
