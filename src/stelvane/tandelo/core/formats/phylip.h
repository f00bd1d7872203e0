// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// PHYLIP: "taxa columns" on the first line, then the rows, sequential or
// interleaved, with names cut to 10 characters (strict) or ending at the first
// blank (relaxed). The layout is the one that gives every taxon exactly the
// columns the first line declares.
//
//   Records rows = readPhylip(text, "tree.phy", false);   // gaps kept
//   writeRelaxedPhylip(AlignedRows(alignment), out);   // names without blanks

#include "stelvane/common/io/chunkwriter.h"
#include "stelvane/tandelo/core/formats/alignedrows.h"
#include "stelvane/tandelo/core/formats/records.h"

namespace stelvane::tandelo::formats {

// With `ungap`, the rows leave their gaps out (see appendResidues).
Records readPhylip(const QByteArray& text, const QString& fileName, bool ungap);
// " taxa columns", then one row per taxon: its full name, a blank, its residues.
void writeRelaxedPhylip(const AlignedRows& alignment, ChunkWriter& out);

}  // namespace stelvane::tandelo::formats
