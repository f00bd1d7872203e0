// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An aligned FASTA (MAFFT's result, or a file read with its gaps) checked to
// be an alignment, and trimmed of its gappy columns (gappyColumns' rule), for
// the command line's conversion and --trim-gappy.
//
//   const qsizetype columns = alignedColumns(fasta, "in.aln", "Clustal holds an alignment");
//   const Trimmed trimmed = withoutGappyColumns(fasta, 0.5);
//   say(trimmed.removed, trimmed.columns);   // then write trimmed.fasta

#include <QByteArray>
#include <QString>

namespace stelvane::tandelo {

// The number of columns when `fasta` holds sequences that all have it.
// ValueError naming `fileName` otherwise: no sequence at all, or the first
// row whose length differs from the first's, then `because`.
qsizetype alignedColumns(const QByteArray& fasta, const QString& fileName, const QString& because);

struct Trimmed {
    QByteArray fasta;  // 60 columns to a line, as MAFFT writes it
    qsizetype removed = 0;
    qsizetype columns = 0;  // before the trim
};
// The alignment without its columns whose gap share is above `fraction`.
// ValueError where none would be left.
Trimmed withoutGappyColumns(const QByteArray& alignment, double fraction);

}  // namespace stelvane::tandelo
