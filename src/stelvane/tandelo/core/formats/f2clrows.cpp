// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/f2clrows.h"

#include <cstring>

namespace stelvane::tandelo::formats {

namespace {

constexpr qsizetype kNameBytes = 254;  // f2cl keeps no more of a header line
constexpr qsizetype kGuessedLetters = 1000000;

bool isNameBlank(char c) {
    return c == ' ' || c == '\t';
}

struct Span {
    qsizetype header, headerEnd, body, bodyEnd, residues;
    bool blanks;
};

// Counts the bytes f2cl drops from a row; false when a byte makes it stop.
// Without branches, so that the compiler can vectorise it.
bool scanBody(const unsigned char* p, qsizetype n, qsizetype& lineFeeds, qsizetype& blanks) {
    unsigned bad = 0;
    qsizetype feeds = 0, others = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const unsigned char c = p[k];
        bad |= unsigned(c == 0) | unsigned(c == '=') | unsigned(c == '<') | unsigned(c == '>');
        feeds += qsizetype(c == '\n');
        others += qsizetype(c == ' ') + qsizetype(c == '\r');
    }
    lineFeeds = feeds;
    blanks = others;
    return bad == 0;
}

bool isNucleotideLetter(char c) {
    return QByteArrayView("ACGTUNacgtun").contains(c);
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
    std::vector<Span> spans;
    qsizetype at = -1;
    for (qsizetype i = 0; at < 0 && i < size; i = lineEnd(i) + 1)
        if (text[i] == '>') at = i;
    F2clRows rows;
    while (at >= 0 && at < size) {
        Span span{at + 1, lineEnd(at + 1), 0, size, 0, false};
        span.body = std::min(span.headerEnd + 1, size);
        for (qsizetype line = span.body; line < size; line = lineEnd(line) + 1)
            if (text[line] == '>') {
                span.bodyEnd = line;
                break;
            }
        qsizetype lineFeeds = 0, blanks = 0;
        if (!scanBody(reinterpret_cast<const unsigned char*>(text) + span.body,
                      span.bodyEnd - span.body, lineFeeds, blanks))
            return std::nullopt;
        span.residues = span.bodyEnd - span.body - lineFeeds - blanks;
        span.blanks = blanks > 0;
        rows.width_ = std::max(rows.width_, span.residues);
        spans.push_back(span);
        at = span.bodyEnd;
    }
    rows.matrix_ = QByteArray(qsizetype(spans.size()) * rows.width_, ' ');
    qsizetype letters = 0, nucleotides = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        rows.names_.push_back(
            f2clCutName(QByteArrayView(text + span.header, span.headerEnd - span.header),
                        kNameBytes)
                .toByteArray());
        char* out = rows.matrix_.data() + qsizetype(i) * rows.width_;
        char* const start = out;
        for (qsizetype line = span.body; line < span.bodyEnd;) {
            const qsizetype end = std::min(lineEnd(line), span.bodyEnd);
            if (span.blanks) {
                for (qsizetype k = line; k < end; ++k)
                    if (text[k] != ' ' && text[k] != '\r') *out++ = text[k];
            } else {
                std::memcpy(out, text + line, size_t(end - line));
                out += end - line;
            }
            line = end + 1;
        }
        // MAFFT guesses from whole rows until it has seen a million letters.
        if (letters < kGuessedLetters)
            for (const char* c = start; c < out; ++c)
                if ((*c | 0x20) >= 'a' && (*c | 0x20) <= 'z') {
                    ++letters;
                    nucleotides += isNucleotideLetter(*c);
                }
    }
    rows.nucleotides_ = letters > 0 && double(nucleotides) / double(letters) > 0.75;
    return rows;
}

}  // namespace stelvane::tandelo::formats
