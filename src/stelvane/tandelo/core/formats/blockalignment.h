// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Alignments laid out in blocks of "name residues" rows: Clustal (a CLUSTAL
// header line, conservation rows that start with a blank, column counts) and
// Stockholm ("# STOCKHOLM 1.0", "#=" annotation lines, "//" at the end). A
// name's rows join in the order the names first appear.
//
//   Records rows = readStockholm(text, "pf00018.sto", false);   // gaps kept

#include "stelvane/common/io/chunkwriter.h"
#include "stelvane/tandelo/core/formats/alignedrows.h"
#include "stelvane/tandelo/core/formats/records.h"

namespace stelvane::tandelo::formats {

// With `ungap`, the rows leave their gaps out (see appendResidues).
Records readClustal(const QByteArray& text, const QString& fileName, bool ungap);
Records readStockholm(const QByteArray& text, const QString& fileName, bool ungap);
// "# STOCKHOLM 1.0", one block with the names padded to one width, "//".
void writeStockholm(const AlignedRows& alignment, ChunkWriter& out);

}  // namespace stelvane::tandelo::formats
