// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// NEXUS: the DATA (or CHARACTERS) block's matrix, interleaved or not, with
// quoted names, comments in brackets and MATCHCHAR resolved; other blocks are
// skipped. The writer gives one interleaved DATA block in capitals: NEXUS
// ignores case, but readers built on NCL (IQ-TREE's) know the ambiguity codes
// only in capitals and refuse MAFFT's lower-case DNA when it holds any.
//
//   Records rows = readNexus(text, "primates.nex", false);   // gaps kept
//   writeNexus(AlignedRows(alignment), out);   // DATATYPE from the residues

#include "stelvane/common/io/chunkwriter.h"
#include "stelvane/tandelo/core/formats/alignedrows.h"
#include "stelvane/tandelo/core/formats/records.h"

namespace stelvane::tandelo::formats {

// With `ungap`, the rows leave their gaps out (see appendResidues).
Records readNexus(const QByteArray& text, const QString& fileName, bool ungap);
void writeNexus(const AlignedRows& alignment, ChunkWriter& out);
// The same as PhyML reads it: without MISSING= and GAP=, which it refuses ('?'
// and '-' are its own), and with a blank line after the last block.
void writePhymlNexus(const AlignedRows& alignment, ChunkWriter& out);
// "DNA", "RNA" or "PROTEIN", as the residues of the alignment look.
QByteArray nexusDataType(const AlignedRows& alignment);

}  // namespace stelvane::tandelo::formats
