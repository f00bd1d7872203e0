// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A row of an alignment read in place from its FASTA text: `line` residues to
// a line, one line feed after each full line, so that any column is found
// without copying the row out first.
//
//   LinedRow row{text + body, 3790, 60};
//   row.copy(120, 60, out);   // columns 120..179, blanks past the row's end

#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace stelvane::tandelo::formats {

struct LinedRow {
    const char* data = nullptr;
    qsizetype residues = 0;
    qsizetype line = 1;

    // Residues `from` to `from + count` to `out`; blanks past the row's end.
    void copy(qsizetype from, qsizetype count, char* out) const {
        while (count > 0 && from < residues) {
            const qsizetype offset = from % line;
            const qsizetype take = std::min({count, line - offset, residues - from});
            std::memcpy(out, data + from / line * (line + 1) + offset, size_t(take));
            out += take, from += take, count -= take;
        }
        std::memset(out, ' ', size_t(std::max<qsizetype>(count, 0)));
    }
    // Calls visit(first column, bytes, length) for the row's lines, in order.
    template <class Visit>
    void eachPiece(Visit visit) const {
        for (qsizetype at = 0; at < residues; at += line)
            visit(at, data + at / line * (line + 1), std::min(line, residues - at));
    }
};

}  // namespace stelvane::tandelo::formats
