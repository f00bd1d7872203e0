// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/columnstatistics.h"

#include "stelvane/common/bytevectors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <thread>

namespace stelvane {

namespace {
constexpr int kLetters = ColumnCounts::kLetters;
// A slot per letter, and one where every other cell is counted and forgotten.
constexpr int kSlots = kLetters + 1;

constexpr std::array<std::uint8_t, 256> kSlotOf = [] {
    std::array<std::uint8_t, 256> table{};
    for (int cell = 0; cell < 256; ++cell) {
        const unsigned index = unsigned(cell | 0x20) - 'a';
        table[size_t(cell)] = std::uint8_t(index < kLetters ? index : kLetters);
    }
    return table;
}();

// Only letters are counted: gaps are most cells of a typical alignment, so
// sixteen cells without a letter are passed over at once. Among letters, no
// branch per cell: they alternate with gaps too irregularly to predict.
void countRows(const char* cells, qsizetype from, qsizetype to, int columns,
               std::vector<std::uint32_t>& counts) {
    for (qsizetype r = from; r < to; ++r) {
        const char* row = cells + r * columns;
        int c = 0;
        for (; c + 16 <= columns; c += 16) {
            unsigned letters = bitsOf(Bytes((loadBytes(row + c) | 0x20) - 'a' < kLetters));
            if (letters == 0xffff) {
                std::uint32_t* slot = counts.data() + size_t(c) * kSlots;
                for (int k = 0; k < 16; ++k, slot += kSlots) ++slot[kSlotOf[uchar(row[c + k])]];
                continue;
            }
            for (; letters; letters &= letters - 1) {
                const int k = c + std::countr_zero(letters);
                ++counts[size_t(k) * kSlots + kSlotOf[uchar(row[k])]];
            }
        }
        for (std::uint32_t* slot = counts.data() + size_t(c) * kSlots; c < columns;
             ++c, slot += kSlots)
            ++slot[kSlotOf[uchar(row[c])]];
    }
}
// Each of [0, total) not in `sorted` (ascending), in order.
template <class Visit>
void eachOther(size_t total, const std::vector<int>& sorted, Visit visit) {
    size_t next = 0;
    for (size_t c = 0; c < total; ++c) {
        if (next < sorted.size() && size_t(sorted[next]) == c)
            ++next;
        else
            visit(c);
    }
}
}  // namespace

ColumnStatistics ColumnStatistics::compute(const char* cells, qsizetype rows, int columns) {
    return ColumnCounts::count(cells, rows, columns).statistics(rows);
}

ColumnCounts ColumnCounts::count(const char* cells, qsizetype rows, int columns) {
    // Row by row, so that the cells are read in order and the counts (27 a
    // column) stay in the cache for alignments of a few thousand columns. A
    // large alignment is counted in parts side by side: the view waits for it.
    const size_t size = size_t(columns) * kSlots;
    std::vector<std::uint32_t> counts(size, 0);
    const qsizetype parts = qsizetype(rows) * columns < (qsizetype(4) << 20)
                                ? 1
                                : std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1,
                                                        std::min<qsizetype>(rows, 4));
    std::vector<std::vector<std::uint32_t>> partCounts(size_t(parts - 1),
                                                       std::vector<std::uint32_t>(size, 0));
    std::vector<std::thread> helpers;
    for (qsizetype p = 1; p < parts; ++p)
        helpers.emplace_back(countRows, cells, rows * p / parts, rows * (p + 1) / parts, columns,
                             std::ref(partCounts[size_t(p - 1)]));
    countRows(cells, 0, rows / parts, columns, counts);
    for (std::thread& helper : helpers) helper.join();
    ColumnCounts result(columns);
    // The slot of other cells is dropped: only letters are kept from here on.
    for (size_t c = 0; c < size_t(columns); ++c)
        for (int letter = 0; letter < kLetters; ++letter) {
            std::uint32_t n = counts[c * kSlots + size_t(letter)];
            for (const auto& part : partCounts) n += part[c * kSlots + size_t(letter)];
            result.counts_[c * kLetters + size_t(letter)] = n;
        }
    return result;
}

void ColumnCounts::change(QByteArrayView cells, int sign, int from) {
    std::uint32_t* slot = counts_.data() + size_t(from) * kLetters;
    for (const char cell : cells) {
        const unsigned letter = kSlotOf[uchar(cell)];
        if (letter < unsigned(kLetters)) slot[letter] += std::uint32_t(sign);
        slot += kLetters;
    }
}

void ColumnCounts::add(int column, char cell) {
    const unsigned letter = kSlotOf[uchar(cell)];
    if (letter < unsigned(kLetters)) ++counts_[size_t(column) * kLetters + letter];
}

void ColumnCounts::eraseColumns(const std::vector<int>& sorted) {
    size_t to = 0;
    eachOther(size_t(columns()), sorted, [&](size_t c) {
        std::copy_n(counts_.begin() + ptrdiff_t(c * kLetters), kLetters,
                    counts_.begin() + ptrdiff_t(to++ * kLetters));
    });
    counts_.resize(to * kLetters);
}

void ColumnCounts::insertColumns(const std::vector<int>& sorted) {
    const size_t total = size_t(columns()) + sorted.size();
    std::vector<std::uint32_t> grown(total * kLetters, 0);
    size_t from = 0;
    eachOther(total, sorted, [&](size_t c) {
        std::copy_n(counts_.begin() + ptrdiff_t(from++ * kLetters), kLetters,
                    grown.begin() + ptrdiff_t(c * kLetters));
    });
    counts_ = std::move(grown);
}

std::uint32_t ColumnCounts::letters(int column) const {
    std::uint32_t n = 0;
    for (int letter = 0; letter < kLetters; ++letter)
        n += counts_[size_t(column) * kLetters + size_t(letter)];
    return n;
}

ColumnStatistics ColumnCounts::statistics(qsizetype rows) const {
    const int columns = this->columns();
    ColumnStatistics stats;
    stats.consensus = QByteArray(columns, '-');
    stats.share.assign(size_t(columns), 0.0F);
    std::array<quint64, kLetters> totals{};
    for (int c = 0; c < columns; ++c) {
        const std::uint32_t* column = counts_.data() + size_t(c) * kLetters;
        int best = -1;
        for (int letter = 0; letter < kLetters; ++letter) {
            totals[letter] += column[letter];
            if (column[letter] > 0 && (best < 0 || column[letter] > column[best])) best = letter;
        }
        if (best < 0) continue;
        stats.consensus[c] = char('A' + best);
        stats.share[size_t(c)] = float(column[best]) / float(rows);
    }
    quint64 letters = 0, nucleotides = 0;
    for (int letter = 0; letter < kLetters; ++letter) letters += totals[letter];
    for (char n : {'A', 'C', 'G', 'T', 'U', 'N'}) nucleotides += totals[n - 'A'];
    // N and ambiguity codes aside, a nucleotide alignment is nearly all ACGTU.
    if (letters > 0 && nucleotides * 10 >= letters * 9)
        stats.alphabet = ColumnStatistics::Alphabet::Nucleotide;
    return stats;
}

}  // namespace stelvane
