// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The databases' flat files: GenBank and EMBL records, several per file, each
// giving one FASTA record ("accession.version definition") with its sequence.
//
//   Records records = readGenBank(text, "u49845.gb");   // ValueError at a bad line

#include "stelvane/tandelo/core/formats/records.h"

namespace stelvane::tandelo::formats {

Records readGenBank(const QByteArray& text, const QString& fileName);
Records readEmbl(const QByteArray& text, const QString& fileName);

}  // namespace stelvane::tandelo::formats
