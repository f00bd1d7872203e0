// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The FASTA text of a whole alignment as MAFFT writes its own: ">name", then
// the row's cells as they are (gaps and case kept) in lines of 60. Every
// writer of another format reads its alignment in this shape.
//
//   const QByteArray fasta = alignmentFasta(*model);
//   writeAlignment(Format::Nexus, fasta, "edited.nex");

#include <QByteArray>

namespace stelvane {

class AlignmentModel;

QByteArray alignmentFasta(const AlignmentModel& model, int lineWidth = 60);

}  // namespace stelvane
