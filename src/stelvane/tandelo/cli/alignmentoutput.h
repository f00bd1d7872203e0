// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What tandelo-align writes once it has an alignment: MAFFT's result, or with
// --convert INPUT as read (any format we read, gaps kept), checked to be what
// the output format can hold. Its gappy columns go where --trim-gappy asks;
// the report on standard error says what was converted and removed.
//
//   QByteArray rows = convertedInput(options);                 // --convert
//   writeOutput(options, rows, QString(), target ? &*target : nullptr);   // null: stdout

#include "stelvane/common/io/savetarget.h"
#include "stelvane/tandelo/cli/commandline.h"

#include <QByteArray>
#include <QString>

namespace stelvane::tandelo {

// INPUT ("-": standard input) as FASTA with its gaps. ValueError for a file
// that is no format we read, holds no sequence, or is not aligned where the
// output format or --trim-gappy needs an alignment.
QByteArray convertedInput(const Request& options);

// `alignment` (FASTA) trimmed as asked and written in the requested format to
// `target`, or to standard output when there is none. `method` names the
// strategy in a Clustal header.
void writeOutput(const Request& options, QByteArray alignment, const QString& method,
                 SaveTarget* target);

}  // namespace stelvane::tandelo
