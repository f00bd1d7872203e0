// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Alignments laid out in blocks of "name residues" rows: Clustal (a CLUSTAL
// header line, or another aligner's, conservation rows that start with a
// blank, column counts) and Stockholm ("# STOCKHOLM 1.0", "#=" annotation
// lines, "//" at the end). A name's rows join in the order the names first
// appear; in Clustal, a row's place in its block tells rows of one name apart
// (names cut to 15 characters collide). A header line is taken only where it
// is one, so a file without it loses no row.
//
//   Records rows = readStockholm(text, "pf00018.sto", false);   // gaps kept

#include "stelvane/common/io/chunkwriter.h"
#include "stelvane/tandelo/core/formats/alignedrows.h"
#include "stelvane/tandelo/core/formats/records.h"

namespace stelvane::tandelo::formats {

// The first line of a Clustal file: "CLUSTAL ...", or as MUSCLE, ProbCons,
// MSAProbs and Kalign write it ("MUSCLE (3.8) multiple sequence alignment").
bool isClustalHeader(QByteArrayView line);
bool isStockholmHeader(QByteArrayView line);

// With `ungap`, the rows leave their gaps out (see appendResidues).
Records readClustal(const QByteArray& text, const QString& fileName, bool ungap);
Records readStockholm(const QByteArray& text, const QString& fileName, bool ungap);
// "# STOCKHOLM 1.0", one block with the names padded to one width, "//".
void writeStockholm(const AlignedRows& alignment, ChunkWriter& out);

}  // namespace stelvane::tandelo::formats
