// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/f2clrows.h"

#include "stelvane/tandelo/core/formats/bytewords.h"

#include <cstring>

namespace stelvane::tandelo::formats {

namespace {

constexpr qsizetype kNameBytes = 254;  // f2cl keeps no more of a header line
constexpr qsizetype kGuessedLetters = 1000000;

bool isNameBlank(char c) {
    return c == ' ' || c == '\t';
}

// Counts the bytes f2cl drops from a row; false when a byte makes it stop.
// Blocks of byte-wide counters without branches, so that the compiler
// vectorises it: this reads every byte of the alignment.
bool scanBody(const unsigned char* p, qsizetype n, qsizetype& lineFeeds, qsizetype& blanks) {
    auto classify = [](unsigned char c, unsigned char& bad, unsigned char& feeds,
                       unsigned char& others) {
        bad |= uchar((c == 0) | (c == '=') | (c == '<') | (c == '>'));
        feeds += uchar(c == '\n');
        others += uchar((c == ' ') | (c == '\r'));
    };
    constexpr qsizetype kBlock = 64;
    unsigned char bad = 0;
    lineFeeds = blanks = 0;
    qsizetype k = 0;
    for (; k + kBlock <= n; k += kBlock) {
        unsigned char feeds = 0, others = 0;
        for (qsizetype j = 0; j < kBlock; ++j) classify(p[k + j], bad, feeds, others);
        lineFeeds += feeds, blanks += others;
    }
    for (; k < n; ++k) {
        unsigned char feeds = 0, others = 0;
        classify(p[k], bad, feeds, others);
        lineFeeds += feeds, blanks += others;
    }
    return bad == 0;
}

bool isNucleotideLetter(char c) {
    return QByteArrayView("ACGTUNacgtun").contains(c);
}

// The ASCII letters of `n` bytes, and of them those of ACGTUN in either case;
// eight bytes at a time.
void countLetters(const char* piece, qsizetype n, qsizetype& letters, qsizetype& nucleotides) {
    qsizetype k = 0;
    for (; k + 8 <= n; k += 8) {
        const quint64 w = loadWord(piece + k), small = (w & ~kHigh) | (0x20 * kOnes);
        const quint64 ascii = ~w & kHigh;
        // Spelled out, so that every bound is a constant.
        const quint64 found = within(small, 'a', 'a') | within(small, 'c', 'c') |
                              within(small, 'g', 'g') | within(small, 't', 'u') |
                              within(small, 'n', 'n');
        letters += countMarked(within(small, 'a', 'z') & ascii);
        nucleotides += countMarked(found & ascii);
    }
    for (; k < n; ++k)
        if ((piece[k] | 0x20) >= 'a' && (piece[k] | 0x20) <= 'z') {
            ++letters;
            nucleotides += isNucleotideLetter(piece[k]);
        }
}

}  // namespace

QByteArrayView f2clCutName(QByteArrayView header, qsizetype length) {
    header = header.first(std::min(header.size(), kNameBytes));
    qsizetype start = 0;
    while (start < header.size() && isNameBlank(header[start])) ++start;
    qsizetype end = start;
    while (end < header.size() && !isNameBlank(header[end])) ++end;
    return header.sliced(start, std::min(end - start, length));
}

QByteArrayView F2clRows::cutName(qsizetype i, qsizetype length) const {
    return QByteArrayView(names_[size_t(i)]).first(std::min(names_[size_t(i)].size(), length));
}

std::optional<F2clRows> F2clRows::read(const QByteArray& fasta) {
    const char* text = fasta.constData();
    const qsizetype size = fasta.size();
    if (std::memchr(text, 0, size_t(size))) return std::nullopt;
    auto lineEnd = [&](qsizetype from) {
        const void* found = std::memchr(text + from, '\n', size_t(size - from));
        return found ? static_cast<const char*>(found) - text : size;
    };
    qsizetype at = -1;
    for (qsizetype i = 0; at < 0 && i < size; i = lineEnd(i) + 1)
        if (text[i] == '>') at = i;
    F2clRows rows;
    qsizetype letters = 0, nucleotides = 0;
    while (at >= 0 && at < size) {
        const qsizetype headerEnd = lineEnd(at + 1), body = std::min(headerEnd + 1, size);
        rows.names_.push_back(
            f2clCutName(QByteArrayView(text + at + 1, headerEnd - at - 1), kNameBytes)
                .toByteArray());
        // The next '>' ends the row where it starts a line; anywhere else it
        // is one of the bytes that the scan below leaves to f2cl.
        const void* next =
            body < size ? std::memchr(text + body, '>', size_t(size - body)) : nullptr;
        const qsizetype bodyEnd = next ? static_cast<const char*>(next) - text : size;
        if (next && text[bodyEnd - 1] != '\n') return std::nullopt;
        qsizetype lineFeeds = 0, blanks = 0;
        if (!scanBody(reinterpret_cast<const unsigned char*>(text) + body, bodyEnd - body,
                      lineFeeds, blanks))
            return std::nullopt;
        LinedRow row{text + body, bodyEnd - body - lineFeeds - blanks, 0};
        row.line = std::max<qsizetype>(1, lineEnd(body) - body);
        bool regular = blanks == 0;
        // Where each full line's line feed must be: after `line` residues, and
        // each line feed one byte further on.
        for (qsizetype k = row.line, end = row.line; regular && k < row.residues;
             k += row.line, end += row.line + 1)
            regular = row.data[end] == '\n';
        regular = regular && lineFeeds <= (row.residues + row.line - 1) / row.line;
        if (!regular) {
            QByteArray& own = rows.compacted_.emplace_back();
            own.reserve(row.residues);
            for (qsizetype k = body; k < bodyEnd; ++k)
                if (text[k] != ' ' && text[k] != '\r' && text[k] != '\n') own.append(text[k]);
            row = {own.constData(), own.size(), std::max<qsizetype>(1, own.size())};
        }
        rows.width_ = std::max(rows.width_, row.residues);
        rows.rows_.push_back(row);
        // MAFFT guesses from whole rows until it has seen a million letters.
        if (letters < kGuessedLetters)
            rows.rows_.back().eachPiece([&](qsizetype, const char* piece, qsizetype n) {
                countLetters(piece, n, letters, nucleotides);
            });
        at = bodyEnd;
    }
    rows.nucleotides_ = letters > 0 && double(nucleotides) / double(letters) > 0.75;
    return rows;
}

}  // namespace stelvane::tandelo::formats
