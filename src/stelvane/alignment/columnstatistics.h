// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What each column of an alignment holds: its most common residue (letters
// compared without case; gaps and other signs never count) and the share of
// all rows that hold it, and whether the letters are nucleotides.
//
//   const ColumnStatistics& stats = model->statistics();
//   char consensus = stats.consensus[column];   // upper case, '-' for no letter
//   float identity = stats.share[column];       // 0..1

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace stelvane {

struct ColumnStatistics {
    enum class Alphabet { Protein, Nucleotide };

    QByteArray consensus;
    std::vector<float> share;
    Alphabet alphabet = Alphabet::Protein;

    // Over `rows` rows of `columns` cells each, the rows one after the other in `cells`.
    static ColumnStatistics compute(const char* cells, qsizetype rows, int columns);
};

}  // namespace stelvane
