// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What MAFFT would misread in the FASTA it is given, mended with a note:
// missing data '?' (MAFFT deletes it from DNA and makes it a gap in proteins)
// becomes N or X as MAFFT would guess the alphabet, so that its columns stay;
// the '.' gaps of aligned FASTA (A2M, hmmalign's output) go, as MAFFT would
// otherwise align them as residues. An alignment that is opened keeps both.
//
//   QStringList notes;
//   if (auto note = markMissingData(fasta)) notes << *note;   // "Note: 180 ..."
//   if (hasDotGaps(fasta)) fasta = withoutDotGaps(fasta);

#include <QByteArray>
#include <QString>
#include <optional>

namespace stelvane::tandelo::formats {

// Every '?' of the residue lines as N (nucleotides) or X; the note says how
// many in how many sequences. Nothing, and no change, without a '?'.
std::optional<QString> markMissingData(QByteArray& fasta);
// Whether a residue line holds a '.'; the text without those.
bool hasDotGaps(QByteArrayView fasta);
QByteArray withoutDotGaps(QByteArrayView fasta);

}  // namespace stelvane::tandelo::formats
