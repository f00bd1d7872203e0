// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Eight bytes of text looked at as one word, for the loops that read or write
// every residue: a test gives 0x80 in each byte where it holds, in either byte
// order, without branches.
//
//   const quint64 w = loadWord(line);
//   if ((within(w & ~kHigh, '0', '9') & ~w) == kHigh) ...;   // eight digits

#include <QtEndian>
#include <QtGlobal>

namespace stelvane::tandelo::formats {

constexpr quint64 kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;

// The bytes from `at` with the first in the lowest bits.
inline quint64 loadWord(const char* at) {
    return qFromLittleEndian<quint64>(at);
}
inline void storeWord(quint64 word, char* at) {
    qToLittleEndian(word, at);
}

// 0x80 in each byte of `x` that is zero, exactly (no borrow between bytes).
constexpr quint64 zeroBytes(quint64 x) {
    return ~(((x & ~kHigh) + ~kHigh) | x) & kHigh;
}

// 0x80 in each byte of `x` (high bits clear) from `low` to `high`.
constexpr quint64 within(quint64 x, quint64 low, quint64 high) {
    return (x + (0x80 - low) * kOnes) & ~(x + (0x7f - high) * kOnes) & kHigh;
}

// How many bytes of a test's result hold 0x80 (without a popcount instruction,
// which not every x86-64 has).
constexpr int countMarked(quint64 marked) {
    return int(((marked >> 7) * kOnes) >> 56);
}

// The ASCII small letters of `n` bytes made capitals, in place.
inline void toUpperAscii(char* data, qsizetype n) {
    qsizetype k = 0;
    for (; k + 8 <= n; k += 8) {
        const quint64 w = loadWord(data + k);
        storeWord(w - ((within(w & ~kHigh, 'a', 'z') & ~w) >> 2), data + k);
    }
    for (; k < n; ++k) data[k] = char(data[k] - (uchar(data[k] - 'a') < 26 ? 'a' - 'A' : 0));
}

}  // namespace stelvane::tandelo::formats
