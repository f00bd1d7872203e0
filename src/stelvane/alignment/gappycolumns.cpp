// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/gappycolumns.h"

#include <algorithm>

namespace stelvane {

GapCounts::GapCounts(qsizetype columns, qsizetype rows)
    : gaps_(size_t(std::max<qsizetype>(columns, 0)), 0), rows_(rows) {}

void GapCounts::add(QByteArrayView cells, qsizetype from) {
    const qsizetype n = std::min(cells.size(), qsizetype(gaps_.size()) - from);
    quint32* count = gaps_.data() + from;
    for (qsizetype i = 0; i < n; ++i) count[i] += cells[i] == '-' || cells[i] == '.';
}

std::vector<qsizetype> GapCounts::above(double fraction) const {
    std::vector<qsizetype> found;
    if (rows_ <= 0) return found;
    // The share divided out, not the limit multiplied: a correctly rounded
    // quotient equals the typed fraction exactly when the share is that
    // fraction (29 of 100 is not above 0.29; 0.29 * 100 is 28.999...).
    for (size_t column = 0; column < gaps_.size(); ++column)
        if (double(gaps_[column]) / double(rows_) > fraction) found.push_back(qsizetype(column));
    return found;
}

std::optional<double> gapShareLimit(const QString& text) {
    bool number = false;
    const double fraction = text.trimmed().toDouble(&number);
    if (!number || !(fraction >= 0 && fraction <= 1)) return std::nullopt;
    return fraction;
}

}  // namespace stelvane
