// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Sixteen bytes of text at once, as the compiler's vector types give them
// (SSE2 on x86-64, NEON on ARM), for the loops that read every residue: a
// comparison gives 0xff in each byte where it holds.
//
//   const Bytes u = loadBytes(line);
//   const unsigned digits = bitsOf(Bytes(u - '0' < 10));   // bit i: byte i is a digit

#include <QByteArrayView>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stelvane {

using Bytes = unsigned char __attribute__((vector_size(16)));

inline Bytes loadBytes(const char* at) {
    Bytes bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// The `n` (< 16) last bytes of a text, then `fill`.
inline Bytes lastBytes(const char* at, qsizetype n, char fill) {
    char bytes[16];
    std::memset(bytes, fill, sizeof bytes);
    std::memcpy(bytes, at, size_t(n));
    return loadBytes(bytes);
}

// Bit i set where byte i of a comparison's result is set.
inline unsigned bitsOf(Bytes marked) {
#if defined(__SSE2__)
    return unsigned(_mm_movemask_epi8(__m128i(marked)));
#else
    unsigned bits = 0;
    for (int i = 0; i < 16; ++i) bits |= unsigned(marked[i] >> 7) << i;
    return bits;
#endif
}

// The blanks and tabs among sixteen bytes, and the other bytes.
inline Bytes blanksOf(Bytes u) {
    return Bytes(u == ' ') | Bytes(u == '\t');
}
inline Bytes nonBlanksOf(Bytes u) {
    return ~blanksOf(u);
}

// Where the first byte of `text` from `from` on that `found` marks is, or
// its end; for runs of residues or blanks long enough to be worth it.
template <class Found>
qsizetype firstOf(QByteArrayView text, qsizetype from, Found found) {
    const qsizetype size = text.size();
    for (qsizetype at = from; at < size; at += 16) {
        const qsizetype n = std::min<qsizetype>(16, size - at);
        const unsigned bits = bitsOf(found(n == 16 ? loadBytes(text.data() + at)
                                                   : lastBytes(text.data() + at, n, 0))) &
                              ((1u << n) - 1);
        if (bits) return at + std::countr_zero(bits);
    }
    return size;
}

// How many of the `n` bytes from `at` are `c`.
inline qsizetype countOf(const char* at, qsizetype n, char c) {
    qsizetype count = 0;
    for (qsizetype k = 0; k < n;) {
        Bytes found{};  // per byte, added up before it can wrap
        for (int i = 0; i < 255 && k < n; ++i, k += 16) {
            const Bytes u = n - k >= 16 ? loadBytes(at + k) : lastBytes(at + k, n - k, char(~c));
            found -= Bytes(u == uchar(c));
        }
        for (int j = 0; j < 16; ++j) count += found[j];
    }
    return count;
}

}  // namespace stelvane
