// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/f2clrows.h"

#include "stelvane/alignment/recordscanner.h"
#include "stelvane/common/bytevectors.h"

#include <QSet>
#include <cstring>

namespace stelvane::tandelo::formats {

namespace {

constexpr qsizetype kNameBytes = 254;  // f2cl keeps no more of a header line
constexpr qsizetype kGuessedLetters = 1000000;

bool isNameBlank(char c) {
    return c == ' ' || c == '\t';
}

// Counts the bytes f2cl drops from a row; false when a byte makes it stop.
// Sixteen bytes at a time: this reads every byte of the alignment.
bool scanBody(const char* p, qsizetype n, qsizetype& lineFeeds, qsizetype& blanks) {
    Bytes bad{};
    lineFeeds = blanks = 0;
    for (qsizetype k = 0; k < n;) {
        Bytes feeds{}, others{};  // per byte, added up before they can wrap
        for (int i = 0; i < 255 && k < n; ++i, k += 16) {
            const Bytes c = n - k >= 16 ? loadBytes(p + k) : lastBytes(p + k, n - k, 'A');
            bad |= Bytes(c == 0) | Bytes(c == '=') | Bytes(c == '<') | Bytes(c == '>');
            feeds -= Bytes(c == '\n');
            others -= Bytes(c == ' ') | Bytes(c == '\r');
        }
        for (int j = 0; j < 16; ++j) lineFeeds += feeds[j], blanks += others[j];
    }
    return bitsOf(bad) == 0;
}

// The ASCII letters of `n` bytes, and of them those of ACGTUN in either
// case; sixteen bytes at a time.
void countLetters(const char* p, qsizetype n, qsizetype& letters, qsizetype& nucleotides) {
    for (qsizetype k = 0; k < n;) {
        Bytes inLetters{}, inNucleotides{};  // per byte, added up before they can wrap
        for (int i = 0; i < 255 && k < n; ++i, k += 16) {
            const Bytes c = (n - k >= 16 ? loadBytes(p + k) : lastBytes(p + k, n - k, 0)) | 0x20;
            inLetters -= Bytes(c - 'a' < 26);
            inNucleotides -= Bytes(c == 'a') | Bytes(c == 'c') | Bytes(c == 'g') |
                             Bytes(c - 't' < 2) | Bytes(c == 'n');
        }
        for (int j = 0; j < 16; ++j) letters += inLetters[j], nucleotides += inNucleotides[j];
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

bool F2clRows::cutNamesCollide(qsizetype length) const {
    QSet<QByteArrayView> seen;
    seen.reserve(count());
    for (qsizetype i = 0; i < count(); ++i) {
        const QByteArrayView name = cutName(i, length);
        if (seen.contains(name)) return true;
        seen.insert(name);
    }
    return false;
}

std::optional<F2clRows> F2clRows::read(const QByteArray& fasta) {
    const char* text = fasta.constData();
    const qsizetype size = fasta.size();
    if (std::memchr(text, 0, size_t(size))) return std::nullopt;
    const RecordScanner records(fasta, RecordScanner::Mode::F2cl);
    F2clRows rows;
    qsizetype letters = 0, nucleotides = 0;
    for (qsizetype at = records.first(); at < size;) {
        const qsizetype headerEnd = records.lineEnd(at), body = std::min(headerEnd + 1, size);
        rows.names_.push_back(
            f2clCutName(QByteArrayView(text + at + 1, headerEnd - at - 1), kNameBytes)
                .toByteArray());
        // The next '>' ends the row where it starts a line; anywhere else it
        // is one of the bytes that the scan below leaves to f2cl.
        const qsizetype bodyEnd = records.end(at);
        if (bodyEnd < size && !records.startsLine(bodyEnd)) return std::nullopt;
        qsizetype lineFeeds = 0, blanks = 0;
        if (!scanBody(text + body, bodyEnd - body, lineFeeds, blanks)) return std::nullopt;
        LinedRow row{text + body, bodyEnd - body - lineFeeds - blanks, 0};
        row.line = std::max<qsizetype>(1, records.lineEnd(body) - body);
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
        // MAFFT guesses from whole rows until it has seen a million letters;
        // the line feeds of a row in place are no letters.
        if (letters < kGuessedLetters) {
            if (regular)
                countLetters(text + body, bodyEnd - body, letters, nucleotides);
            else
                countLetters(row.data, row.residues, letters, nucleotides);
        }
        at = bodyEnd;
    }
    rows.nucleotides_ = letters > 0 && double(nucleotides) / double(letters) > 0.75;
    return rows;
}

}  // namespace stelvane::tandelo::formats
