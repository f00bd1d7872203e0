// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The rows of a block alignment by name. Blocks repeat the names in one order,
// so the row after the one found last is tried first, against a compact copy
// of the names that stays in the cache while the rows grow; a lookup by hash
// finds the others.
//
//   RowIndex rows;
//   qsizetype row = rows.find(name);
//   if (row < 0) row = rows.add(name);

#include <QByteArray>
#include <QHash>
#include <vector>

namespace stelvane::tandelo::formats {

class RowIndex {
public:
    // The row named `name`, or -1 for a name not added yet.
    qsizetype find(QByteArrayView name) {
        const qsizetype count = qsizetype(starts_.size()) - 1;
        if (count > 0 && nameOf(expected_ % count) == name) return expected_++ % count;
        const auto found = index_.constFind(name.toByteArray());
        if (found == index_.constEnd()) return -1;
        expected_ = *found + 1;
        return *found;
    }
    // The new row's number.
    qsizetype add(QByteArrayView name) {
        const qsizetype row = qsizetype(starts_.size()) - 1;
        names_.append(name);
        starts_.push_back(names_.size());
        index_.insert(name.toByteArray(), row);
        expected_ = row + 1;
        return row;
    }

private:
    QByteArrayView nameOf(qsizetype row) const {
        return QByteArrayView(names_).sliced(starts_[size_t(row)],
                                             starts_[size_t(row) + 1] - starts_[size_t(row)]);
    }

    QByteArray names_;                     // every name, one after the other
    std::vector<qsizetype> starts_ = {0};  // where each starts, and the end
    QHash<QByteArray, qsizetype> index_;
    qsizetype expected_ = 0;
};

}  // namespace stelvane::tandelo::formats
