// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/missingdata.h"

#include <cstring>

namespace stelvane::tandelo::formats {

namespace {

// Calls visit(start, end) for each line, its line feed included.
template <class Visit>
void eachLine(QByteArrayView fasta, Visit visit) {
    const char* text = fasta.data();
    for (qsizetype start = 0; start < fasta.size();) {
        const void* feed = std::memchr(text + start, '\n', size_t(fasta.size() - start));
        // A last line without a line feed ends at the text's end. No visited line is empty, so
        // visitors may read `*from` unchecked.
        const qsizetype end = feed ? static_cast<const char*>(feed) - text + 1 : fasta.size();
        visit(text + start, text + end);
        start = end;
    }
}

bool isNucleotide(char c) {
    // strchr also finds the list's own terminating NUL, which the second test rules out.
    return std::strchr("ACGTUNacgtun", c) && c != '\0';
}

bool isLetter(char c) {
    // Bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 'a' (0x61), while '?' and '-'
    // stay below 'a'.
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

}  // namespace

// Works in two passes, as the mark depends on the letters of the whole text. N needs strictly more
// than three quarters ACGTUN: 3 of 4 letters gives 12 > 12, so X, as does a text without letters.
std::optional<QString> markMissingData(QByteArray& fasta) {
    if (!fasta.contains('?')) return std::nullopt;
    qsizetype missing = 0, sequences = 0, letters = 0, nucleotides = 0;
    bool inThisSequence = false;
    char* text = fasta.data();
    for (qsizetype i = 0; i < fasta.size(); ++i) {
        // Headers are passed over whole: '?' in a name stays.
        if ((i == 0 || text[i - 1] == '\n') && text[i] == '>') {
            inThisSequence = false;
            const char* feed =
                static_cast<const char*>(std::memchr(text + i, '\n', size_t(fasta.size() - i)));
            // Stops on the line feed, so that ++i lands on the next line's start, where a header
            // directly below is recognised.
            i = feed ? feed - text : fasta.size();
            continue;
        }
        const char c = text[i];
        if (c == '?') {
            ++missing;
            if (!inThisSequence) ++sequences, inThisSequence = true;
        } else if (isLetter(c)) {
            ++letters;
            nucleotides += isNucleotide(c);
        }
    }
    // Every '?' was in a header.
    if (missing == 0) return std::nullopt;
    // MAFFT's own guess: mostly ACGTUN is nucleotides.
    const char mark = nucleotides * 4 > letters * 3 ? 'N' : 'X';
    char* cells = fasta.data();
    eachLine(fasta, [&](const char* from, const char* to) {
        if (*from == '>') return;
        // The visitor gets const pointers, so they become offsets into the writable `cells`. Both
        // point into one buffer, as data() has already detached it.
        for (qsizetype i = from - cells; i < to - cells; ++i)
            if (cells[i] == '?') cells[i] = mark;
    });
    return QStringLiteral(
               "Note: %1 missing-data '?' in %2 sequences were given to MAFFT as %3, "
               "an unknown residue: MAFFT drops a '?' or makes it a gap.")
        .arg(missing)
        .arg(sequences)
        .arg(QLatin1Char(mark));
}

bool hasDotGaps(QByteArrayView fasta) {
    bool any = false;
    eachLine(fasta, [&](const char* from, const char* to) {
        any = any || (*from != '>' && std::memchr(from, '.', size_t(to - from)));
    });
    return any;
}

QByteArray withoutDotGaps(QByteArrayView fasta) {
    QByteArray kept;
    kept.reserve(fasta.size());
    eachLine(fasta, [&](const char* from, const char* to) {
        // Copies the stretches between dots: "AC..G" is appended as "AC", nothing, then "G". A
        // line of dots alone leaves its line feed.
        while (from < to) {
            const void* dot = *from == '>' ? nullptr : std::memchr(from, '.', size_t(to - from));
            const char* end = dot ? static_cast<const char*>(dot) : to;
            kept.append(from, end - from);
            from = dot ? end + 1 : to;
        }
    });
    return kept;
}

}  // namespace stelvane::tandelo::formats
