// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Clustal and PHYLIP as `mafft --clustalout` and `mafft --phylipout` write
// them, byte for byte, without running MAFFT's f2cl: names cut to 15 and 10
// bytes, the Clustal conservation line ('*' one residue, ':' a strong group,
// '.' a weaker one), blocks of 60 and 50 columns. A text that f2cl reads in
// its own odd ways (see F2clRows) still goes to f2cl.
//
//   saveFile("families.aln", mafftClustalWriter(alignment, "FFT-NS-2"));
//   QByteArray phylip = gathered(mafftPhylipWriter(alignment));

#include "stelvane/common/io/chunkwriter.h"

#include <QByteArray>
#include <QString>

namespace stelvane::tandelo::formats {

class F2clRows;

// The writers of those outputs, `alignment` read (or f2cl run) already; they
// keep what they need of it. ValueError, naming both, where the cut makes two
// names the same: the file would mix up their sequences.
Producer mafftClustalWriter(const QByteArray& alignment, const QString& method);
// The same blocks under the standard header ("CLUSTAL multiple sequence
// alignment"), which HMMER and Clustal Omega read; MAFFT's they refuse.
Producer standardClustalWriter(const QByteArray& alignment, const QString& method);
Producer mafftPhylipWriter(const QByteArray& alignment);

// The conservation line of the Clustal output, one mark per column.
QByteArray clustalMarks(const F2clRows& rows);

}  // namespace stelvane::tandelo::formats
