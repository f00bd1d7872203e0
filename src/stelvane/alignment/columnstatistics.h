// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What each column of an alignment holds: its most common residue (letters
// compared without case; gaps and other signs never count) and the share of
// all rows that hold it, and whether the letters are nucleotides. The
// statistics come from each column's letter counts (ColumnCounts), which an
// edit updates for the rows and columns it changes only.
//
//   const ColumnStatistics& stats = model->statistics();
//   char consensus = stats.consensus[column];   // upper case, '-' for no letter
//   float identity = stats.share[column];       // 0..1

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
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

// How many of each letter (case folded) every column holds.
//
//   ColumnCounts counts = ColumnCounts::count(cells, rows, columns);
//   counts.change(before, -1);  counts.change(after, +1);   // a row edited
//   ColumnStatistics stats = counts.statistics(rows);
class ColumnCounts {
public:
    static constexpr int kLetters = 26;
    ColumnCounts() = default;
    explicit ColumnCounts(int columns) : counts_(size_t(columns) * kLetters, 0) {}

    static ColumnCounts count(const char* cells, qsizetype rows, int columns);
    int columns() const { return int(counts_.size() / kLetters); }
    // Adds (+1) or takes away (-1) a row's letters; `cells` start at column `from`.
    void change(QByteArrayView cells, int sign, int from = 0);
    // One cell more in a column.
    void add(int column, char cell);
    // Drops the columns at `sorted` (ascending, distinct).
    void eraseColumns(const std::vector<int>& sorted);
    // Empty columns, so that they land at `sorted` (ascending, distinct) once inserted.
    void insertColumns(const std::vector<int>& sorted);
    std::uint32_t letters(int column) const;
    ColumnStatistics statistics(qsizetype rows) const;

private:
    std::vector<std::uint32_t> counts_;
};

}  // namespace stelvane
