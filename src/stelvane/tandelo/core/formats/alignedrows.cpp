// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/alignedrows.h"

#include "stelvane/tandelo/core/formats/records.h"

#include <cstring>

namespace stelvane::tandelo::formats {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The row in place when every line is full but the last and none has a blank
// at its ends (so that trimming changes nothing); nothing else.
bool inPlace(LineCursor& lines, qsizetype end, LinedRow& row) {
    row = {nullptr, 0, 1};
    bool lastWasShort = false;
    while (lines.position() < end) {
        const QByteArrayView line = *lines.next();
        if (line.isEmpty() || isBlank(line.front()) || isBlank(line.back()) || lastWasShort)
            return false;
        if (!row.data) row = {line.data(), 0, line.size()};
        if (line.size() > row.line) return false;
        lastWasShort = line.size() < row.line;
        row.residues += line.size();
    }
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
        const qsizetype body = lines.position();
        LinedRow row;
        if (!inPlace(lines, end, row)) {
            QByteArray& own = compacted_.emplace_back();
            lines.seek(body);
            while (lines.position() < end) own.append(trimmed(*lines.next()));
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
        out.fill(' ', width + 2 - name.size());
        alignment.row(i).eachPiece([&](qsizetype, const char* piece, qsizetype n) {
            out.append(QByteArrayView(piece, n));
        });
        out.append('\n');
    }
}

}  // namespace stelvane::tandelo::formats
