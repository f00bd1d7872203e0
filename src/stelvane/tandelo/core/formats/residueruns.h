// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The residues of a piece of text appended to a row, the bytes between them
// (blanks, digits, line feeds, gaps, as a layout has them) closed up. Readers
// call this for every residue of a file: the blocks that keep every byte are
// copied whole, the rest run by run, the bytes to keep found sixteen at a time.
//
//   appendRuns(row, line, [](Bytes u) { return Bytes(u != ' '); });   // blanks dropped

#include "stelvane/common/bytevectors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <bit>
#include <type_traits>

namespace stelvane::tandelo::formats {

// Makes room for `room` more bytes at the end of `out`, copies the first
// `whole` bytes of `data` there, and returns where the rest goes; the caller
// truncates to what it wrote. Capacity at least doubles, so that a row built
// piece by piece is not moved for every piece.
inline char* extend(QByteArray& out, qsizetype room, const char* data, qsizetype whole) {
    const qsizetype before = out.size();
    if (out.capacity() < before + room) out.reserve(std::max(before + room, 2 * out.capacity()));
    out.resize(before + room);
    char* at = out.data() + before;
    if (whole > 0) std::memcpy(at, data, size_t(whole));  // QByteArray::append allows for
    return at + whole;                                    // inserting itself: slower
}

// A bit for each of the 64 bytes from `base` that `kept` marks (0xff in
// sixteen), none past the end. The last bytes are loaded with the ones before
// them where there are some: a copy through memory would wait on every line.
template <class Kept>
quint64 keptBits(const char* data, qsizetype size, qsizetype base, Kept kept) {
    quint64 bits = 0;
    for (qsizetype at = base; at < std::min(size, base + 64); at += 16) {
        const qsizetype n = std::min<qsizetype>(16, size - at);
        const unsigned found = n == 16 ? bitsOf(kept(loadBytes(data + at)))
                               : size >= 16
                                   ? bitsOf(kept(loadBytes(data + size - 16))) >> (16 - n)
                                   : bitsOf(kept(lastBytes(data + at, n, 0))) & ((1u << n) - 1);
        bits |= quint64(found) << (at - base);
    }
    return bits;
}

// The bits set, added in the word: a baseline x86-64 build makes std::popcount
// a library call, one for every 64 bytes of residues.
inline qsizetype bitCount(quint64 bits) {
    bits -= (bits >> 1) & 0x5555555555555555;
    bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
    bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0f;
    return qsizetype((bits * 0x0101010101010101) >> 56);
}

struct NoCount {};

// Appends the bytes of `text` that `kept` marks. Residues come in runs
// (groups of ten), and runs of one layout take the same branches line after
// line.
// With `counted`, also how many bytes it marks (a superset of the kept ones),
// found in the same pass.
template <class Kept, class Counted = NoCount>
qsizetype appendRuns(QByteArray& row, QByteArrayView text, Kept kept, Counted counted = {}) {
    constexpr bool counting = !std::is_same_v<Counted, NoCount>;
    qsizetype count = 0;
    constexpr qsizetype kChunk = 64, kCopy = 16, kCountFrom = 256;
    const char* data = text.data();
    const qsizetype size = text.size();
    // The whole blocks first, and the bits of the block after them.
    qsizetype whole = 0;
    quint64 bits = 0;
    while (whole < size && (bits = keptBits(data, size, whole, kept)) == ~quint64(0) &&
           size - whole >= kChunk) {
        if constexpr (counting) count += kChunk;  // every kept byte is counted
        whole += kChunk;
    }
    // A long text may keep a small part of itself (a whole aligned row without
    // its gaps): room for all of it, row after row, would be fresh memory
    // faulted in for nothing. Where the row has to grow, what is kept is
    // counted first, while the text is in the cache.
    qsizetype room = size;
    if (size - whole > kCountFrom && row.capacity() - row.size() < size + kCopy) {
        room = whole;
        for (qsizetype base = whole; base < size; base += kChunk)
            room += bitCount(keptBits(data, size, base, kept));
    }
    // Room for the fixed moves only where they are made: a row reserved at
    // its length must not grow for its last piece.
    char* at = extend(row, room + (whole < size ? kCopy : 0), data, whole);
    for (qsizetype base = whole; base < size; base += kChunk) {
        if (base > whole) bits = keptBits(data, size, base, kept);
        if constexpr (counting) count += bitCount(keptBits(data, size, base, counted));
        while (bits) {
            const int start = std::countr_zero(bits);
            const int run = std::countr_one(bits >> start);
            const char* from = data + base + start;
            if (size - (base + start) >= run + kCopy - 1)  // fixed moves; the room allows
                for (int k = 0; k < run; k += kCopy) std::memcpy(at + k, from + k, kCopy);
            else
                std::memcpy(at, from, size_t(run));
            at += run;
            bits = start + run >= kChunk ? 0 : bits & (~quint64(0) << (start + run));
        }
    }
    row.truncate(at - row.constData());
    return count;
}

}  // namespace stelvane::tandelo::formats
