// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// FASTQ reads: "@name", the residues (on one line or more), "+", the
// qualities, as long as the residues. The qualities are dropped. Names and
// one-line residues refer to the text, which must outlive the records.
//
//   Records reads = readFastq(text, "run1.fq");   // ValueError at a bad line

#include "stelvane/tandelo/core/formats/records.h"

namespace stelvane::tandelo::formats {

Records readFastq(const QByteArray& text, const QString& fileName);

}  // namespace stelvane::tandelo::formats
