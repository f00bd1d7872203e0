// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// PIR/NBRF ("NBRF" in EMBOSS): each record is ">P1;NAME" (P1 protein, F1 a
// fragment, DL/DC/RL/RC/N1/N3 nucleic acids, XX other), a line describing it,
// then the sequence over any lines, ended by '*'. It starts with '>' as FASTA
// does; read as FASTA, the description would join the sequence.
//
//   if (isPirHeader(firstLine)) records = readPir(text, "crab.pir", true);
//   // ">CRAB_ANAPL ALPHA CRYSTALLIN B CHAIN" and its residues, without the '*'

#include "stelvane/tandelo/core/formats/records.h"

namespace stelvane::tandelo::formats {

bool isPirHeader(QByteArrayView line);
// With `ungap`, the sequences leave their gaps out (see appendResidues).
Records readPir(const QByteArray& text, const QString& fileName, bool ungap);

}  // namespace stelvane::tandelo::formats
