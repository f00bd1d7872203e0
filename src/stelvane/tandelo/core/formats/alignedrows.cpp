// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/alignedrows.h"

#include "stelvane/common/bytevectors.h"
#include "stelvane/tandelo/core/formats/records.h"

#include <cstring>

namespace stelvane::tandelo::formats {

namespace {

// Reads the rows of an aligned FASTA text, leaving them where they stand when their layout allows
// it. The constructor goes from header to header and tries inPlace on each body; a body it refuses
// is joined line by line into compacted_. writeNamedRows then writes either kind of row through
// the same LinedRow pieces.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The row in place when every line is full but the last and none has a blank
// at its ends (so that trimming changes nothing); nothing else. The line
// feeds are counted, and then looked for only where full lines put them.
bool inPlace(const char* text, qsizetype body, qsizetype end, LinedRow& row) {
    row = {nullptr, 0, 1};
    if (body >= end) return true;
    const void* feed = std::memchr(text + body, '\n', size_t(end - body));
    const qsizetype line = feed ? static_cast<const char*>(feed) - text - body : end - body;
    const bool closed = text[end - 1] == '\n';
    const qsizetype lines = countOf(text + body, end - body, '\n') + (closed ? 0 : 1);
    // For "ACGT\nACGT\nAC\n" line is 4, lines is 3, last is 10 and lastLength is 13 - 1 - 10 = 2,
    // which makes a row of 2 * 4 + 2 = 10 residues.
    const qsizetype last = body + (lines - 1) * (line + 1), lastLength = end - closed - last;
    // Keeps the loop's reads inside the body, and refuses a blank last line or one longer than the
    // first.
    if (line == 0 || last >= end || lastLength < 1 || lastLength > line) return false;
    for (qsizetype start = body; start <= last; start += line + 1) {
        const qsizetype length = start < last ? line : lastLength;
        // The number of line feeds is already known, so finding one at the end of each full line
        // proves that none stands elsewhere.
        if ((start < last && text[start + line] != '\n') || isBlank(text[start]) ||
            isBlank(text[start + length - 1]))
            return false;
    }
    row = {text + body, (lines - 1) * line + lastLength, line};
    return true;
}

}  // namespace

AlignedRows::AlignedRows(const QByteArray& fasta) {
    const std::vector<qsizetype> starts = fastaHeaders(fasta);
    names_.reserve(starts.size());
    rows_.reserve(starts.size());
    LineCursor lines(fasta, {});
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : fasta.size();
        lines.seek(starts[i]);
        names_.push_back(lines.next()->sliced(1).toByteArray());
        const qsizetype body = std::min(lines.position(), fasta.size());
        LinedRow row;
        if (!inPlace(fasta.constData(), body, end, row)) {
            // A deque leaves its earlier elements in place as it grows, and earlier rows point
            // into their bytes.
            QByteArray& own = compacted_.emplace_back();
            lines.seek(body);
            while (lines.position() < end) own.append(trimmed(*lines.next()));
            // Taken after the last append, since growing can move the bytes. The row counts as one
            // line, with a length of at least 1 even when empty.
            row = {own.constData(), own.size(), std::max<qsizetype>(1, own.size())};
        }
        rows_.push_back(row);
    }
}

void writeNamedRows(const AlignedRows& alignment, ChunkWriter& out) {
    qsizetype width = 0;
    for (const QByteArray& name : alignment.names()) width = std::max(width, name.size());
    for (qsizetype i = 0; i < alignment.count(); ++i) {
        const QByteArray& name = alignment.names()[size_t(i)];
        out.append(name);
        // Counted in bytes: beside a longest name of 5, a name of 3 gets 4 blanks.
        out.fill(' ', width + 2 - name.size());
        alignment.row(i).eachPiece([&](qsizetype, const char* piece, qsizetype n) {
            out.append(QByteArrayView(piece, n));
        });
        out.append('\n');
    }
}

}  // namespace stelvane::tandelo::formats
