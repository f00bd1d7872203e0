// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An alignment read the way MAFFT's f2cl reads it before it writes Clustal or
// PHYLIP, so that our writers give its bytes: rows start at the first '>' that
// begins a line, a name is its header's first 254 bytes, a row keeps every
// byte but line feeds, carriage returns and blanks, short rows are filled with
// blanks, and the residues say nucleotides or protein as MAFFT guesses.
//
//   if (auto rows = F2clRows::read(alignment))   // nothing: let f2cl itself say
//       for (qsizetype i = 0; i < rows->count(); ++i) use(rows->cutName(i, 15), rows->row(i));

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
    // `width()` residues, blanks after a short row's own.
    const char* row(qsizetype i) const { return matrix_.constData() + i * width_; }
    // The name as f2cl prints it: tabs as blanks, leading blanks dropped, up to
    // the next blank, at most `length` bytes.
    QByteArrayView cutName(qsizetype i, qsizetype length) const;
    // MAFFT's guess: more than 75% of the letters of the first million are ACGTUN.
    bool nucleotides() const { return nucleotides_; }

private:
    std::vector<QByteArray> names_;
    QByteArray matrix_;
    qsizetype width_ = 0;
    bool nucleotides_ = false;
};

// The first word of a FASTA header as f2cl cuts it, at most `length` bytes.
QByteArrayView f2clCutName(QByteArrayView header, qsizetype length);

}  // namespace stelvane::tandelo::formats
