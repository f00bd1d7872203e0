// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Eight bytes of text looked at as one word, for the loops that read or write
// every residue: a test gives 0x80 in each byte where it holds, in either byte
// order, without branches.
//
//   const quint64 w = loadWord(line);
//   if ((within(w & ~kHigh, '0', '9') & ~w) == kHigh) ...;   // eight digits

#include "stelvane/common/bytevectors.h"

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

// The ASCII small letters of `n` bytes made capitals, in place, sixteen at a
// time: up to 15 bytes past the `n` are changed too, room that the caller
// writes over or gives back. Moves of sixteen read back what RowCursor::take
// has just written in the same moves, which the processor hands on from its
// stores; words of eight across them waited for every store to land.
inline void toUpperAscii(char* data, qsizetype n) {
    for (qsizetype k = 0; k < n; k += 16) {
        Bytes u = loadBytes(data + k);
        u -= Bytes(Bytes(u - 'a') < 26) & 0x20;
        std::memcpy(data + k, &u, sizeof u);
    }
}

}  // namespace stelvane::tandelo::formats
