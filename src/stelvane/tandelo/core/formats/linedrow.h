// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A row of an alignment read in place from its FASTA text: `line` residues to
// a line, one line feed after each full line, so that any column is found
// without copying the row out first.
//
//   LinedRow row{text + body, 3790, 60};
//   row.copy(120, 60, out);   // columns 120..179, blanks past the row's end
//   RowCursor cursor(row);
//   cursor.take(60, out);     // columns 0..59, then 60..119 when asked again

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

// Walks a row from its first column, each piece taken where the last ended
// (no division to find it), in moves of 16 bytes where the row has the bytes
// they read: what it writes to needs 15 bytes of room past each piece.
class RowCursor {
public:
    static constexpr qsizetype kSlack = 15;
    // How many rows ahead writers ask for the memory of the next piece.
    static constexpr qsizetype kAhead = 64;

    explicit RowCursor(const LinedRow& row) : row_(&row), at_(row.data) {}
    // Asks for the memory of the next piece ahead of time: writers take a
    // block of every row in turn, each a page or more from the last, and the
    // processor does not guess that walk. Called where the row is chosen:
    // GCC 12 drops the prefetches of a helper that does nothing else.
    void prefetch() const {
        __builtin_prefetch(at_);
        __builtin_prefetch(at_ + 63);
    }
    // The next `count` residues to `out`; blanks past the row's end.
    void take(qsizetype count, char* out) {
        const LinedRow& row = *row_;
        while (count > 0 && column_ < row.residues) {
            const qsizetype n = std::min({count, row.line - inLine_, row.residues - column_});
            if (row.residues - column_ >= n + kSlack)
                for (qsizetype k = 0; k < n; k += 16) std::memcpy(out + k, at_ + k, 16);
            else
                std::memcpy(out, at_, size_t(n));
            out += n, at_ += n, column_ += n, inLine_ += n, count -= n;
            if (inLine_ == row.line) ++at_, inLine_ = 0;  // the line feed
        }
        if (count > 0) std::memset(out, ' ', size_t(count));
    }

private:
    const LinedRow* row_;
    const char* at_;
    qsizetype column_ = 0, inLine_ = 0;
};

}  // namespace stelvane::tandelo::formats
