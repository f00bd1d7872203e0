// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An alignment read the way MAFFT's f2cl reads it before it writes Clustal or
// PHYLIP, so that our writers give its bytes: rows start at the first '>' that
// begins a line, a name is its header's first 254 bytes, a row keeps every
// byte but line feeds, carriage returns and blanks, short rows are filled with
// blanks, and the residues say nucleotides or protein as MAFFT guesses.
//
// Rows laid out as MAFFT writes them (lines of one length, nothing to drop)
// are read in place: the rows refer to the text, which must outlive them.
//
//   if (auto rows = F2clRows::read(alignment))   // nothing: let f2cl itself say
//       rows->row(0).copy(60, 60, out);           // the first row's second block

#include "stelvane/tandelo/core/formats/linedrow.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

namespace stelvane::tandelo::formats {

class F2clRows {
public:
    // Nothing for a text that f2cl refuses or reads oddly (NUL bytes; '=',
    // '<' or '>' inside a row), which only f2cl can answer for.
    static std::optional<F2clRows> read(const QByteArray& fasta);

    qsizetype count() const { return qsizetype(names_.size()); }
    qsizetype width() const { return width_; }
    // Row `i`'s own residues, before the blanks that fill it to `width()`.
    qsizetype length(qsizetype i) const { return rows_[size_t(i)].residues; }
    // Row `i`, in the text or in a copy of its own.
    const LinedRow& row(qsizetype i) const { return rows_[size_t(i)]; }
    // The name as f2cl prints it: tabs as blanks, leading blanks dropped, up to
    // the next blank, at most `length` bytes.
    QByteArrayView cutName(qsizetype i, qsizetype length) const;
    // MAFFT's guess: more than 75% of the letters of the first million are ACGTUN.
    bool nucleotides() const { return nucleotides_; }
    // Whether the names of two rows, cut to `length`, are the same.
    bool cutNamesCollide(qsizetype length) const;

private:
    std::vector<QByteArray> names_;
    std::vector<LinedRow> rows_;
    std::vector<QByteArray> compacted_;  // rows with bytes to drop or lines of odd lengths
    qsizetype width_ = 0;
    bool nucleotides_ = false;
};

// The first word of a FASTA header as f2cl cuts it, at most `length` bytes.
QByteArrayView f2clCutName(QByteArrayView header, qsizetype length);

}  // namespace stelvane::tandelo::formats
