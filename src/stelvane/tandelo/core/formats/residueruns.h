// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The residues of a piece of text appended to a row, the bytes between them
// (blanks, digits, line feeds, gaps, as a layout has them) closed up. Readers
// call this for every residue of a file: the blocks that keep every byte are
// copied whole, the rest run by run, the bytes to keep found sixteen at a time.
//
//   appendRuns(row, line, [](Bytes u) { return Bytes(u != ' '); });   // blanks dropped

#include "stelvane/tandelo/core/formats/bytevectors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <bit>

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

// Appends the bytes of `text` that `kept` marks (0xff) in sixteen. Residues
// come in runs (groups of ten), and runs of one layout take the same branches
// line after line.
template <class Kept>
void appendRuns(QByteArray& row, QByteArrayView text, Kept kept) {
    constexpr qsizetype kChunk = 64, kCopy = 16;
    const char* data = text.data();
    const qsizetype size = text.size();
    // A bit for each of the 64 bytes from `base`, none past the end.
    const auto keptBits = [&](qsizetype base) {
        quint64 bits = 0;
        for (qsizetype at = base; at < std::min(size, base + kChunk); at += 16) {
            const Bytes u =
                size - at >= 16 ? loadBytes(data + at) : lastBytes(data + at, size - at, 0);
            bits |= quint64(bitsOf(kept(u))) << (at - base);
        }
        return size - base >= kChunk ? bits : bits & ((quint64(1) << (size - base)) - 1);
    };
    qsizetype whole = 0;
    while (size - whole >= kChunk && keptBits(whole) == ~quint64(0)) whole += kChunk;
    // Room for the fixed moves only where they are made: a row reserved at
    // its length must not grow for its last piece.
    char* at = extend(row, size + (whole < size ? kCopy : 0), data, whole);
    for (qsizetype base = whole; base < size; base += kChunk) {
        quint64 bits = keptBits(base);
        while (bits) {
            const int start = std::countr_zero(bits);
            const int run = std::countr_one(bits >> start);
            const char* from = data + base + start;
            if (run <= kCopy && size - (base + start) >= kCopy)
                std::memcpy(at, from, kCopy);  // one fixed move; the room allows for it
            else
                std::memcpy(at, from, size_t(run));
            at += run;
            bits = start + run >= kChunk ? 0 : bits & (~quint64(0) << (start + run));
        }
    }
    row.truncate(at - row.constData());
}

}  // namespace stelvane::tandelo::formats
