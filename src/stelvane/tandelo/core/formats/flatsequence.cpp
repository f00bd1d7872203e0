// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/flatsequence.h"

#include "stelvane/common/bytevectors.h"

namespace stelvane::tandelo::formats {

// Bounds and checks the residue block of a flat-file record. sequenceEnd finds where the block
// stops, scanSequence tests it in bulk, and isSequenceByte accepts the same bytes singly, so a
// caller can locate the one that failed the scan.
bool isSequenceByte(char c) {
    const unsigned char u = uchar(c);
    const bool letter = uchar((u | 0x20) - 'a') < 26;
    return letter | (u == '*') | (u == '-') | (u == ' ') | (u == '\t') | (u == '\n') |
           (uchar(u - '0') < 10);
}

SequenceLines scanSequence(QByteArrayView lines) {
    const char* p = lines.data();
    const qsizetype n = lines.size();
    SequenceLines found;
    Bytes bad{}, residue{};
    for (qsizetype k = 0; k < n;) {
        Bytes feeds{};  // per byte, added up before it can wrap
        // A lane gains at most one per round, so 255 rounds (4080 bytes) still fit its byte.
        for (int i = 0; i < 255 && k < n; ++i, k += 16) {
            // The blank filler counts as layout, so a short tail changes no result.
            const Bytes u = n - k >= 16 ? loadBytes(p + k) : lastBytes(p + k, n - k, ' ');
            const Bytes letter = Bytes((u | 0x20) - 'a' < 26);
            const Bytes mark = Bytes(u == '*') | Bytes(u == '-'), feed = Bytes(u == '\n');
            const Bytes layout = Bytes(u == ' ') | Bytes(u == '\t') | feed | Bytes(u - '0' < 10);
            bad |= ~(letter | mark | layout);
            residue |= letter | mark;
            // A true comparison is all ones, that is -1: subtracting it adds one.
            feeds -= feed;
        }
        for (int j = 0; j < 16; ++j) found.lineFeeds += feeds[j];
    }
    for (int j = 0; j < 16; ++j) {
        found.valid = found.valid && !bad[j];
        found.residues = found.residues || residue[j];
    }
    return found;
}

qsizetype sequenceEnd(const QByteArray& text, qsizetype from) {
    const void* slash = std::memchr(text.constData() + from, '/', size_t(text.size() - from));
    if (!slash) return text.size();
    const qsizetype found = static_cast<const char*>(slash) - text.constData();
    // Looking back one byte requires `from` to be past the record's earlier lines.
    const bool ends = found + 1 < text.size() && text[found + 1] == '/' && text[found - 1] == '\n';
    // A stray '/' stays inside the block, so scanSequence rejects it.
    return ends ? found : found + 1;
}

}  // namespace stelvane::tandelo::formats
