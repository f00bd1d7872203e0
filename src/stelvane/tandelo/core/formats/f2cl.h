// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// MAFFT's own converter f2cl, which the mafft command runs for --clustalout and
// --phylipout: calling it gives those outputs byte for byte. It cuts names at
// their first blank and then to 15 (Clustal) or 10 (PHYLIP) characters.
//
//   QByteArray clustal = runF2cl(alignment, {"-n", "-1", "-c", "FFT-NS-2", "-N"});

#include "stelvane/tandelo/core/formats/records.h"

#include <QStringList>

namespace stelvane::tandelo::formats {

QByteArray runF2cl(const QByteArray& alignment, const QStringList& arguments);
// The version f2cl names in its Clustal header ("7.505"), asked once per process.
QByteArray f2clVersion();
// ValueError when two rows' names, cut as f2cl cuts them to `length` bytes, are the same.
void refuseCollidingCutNames(const Records& alignment, qsizetype length, const QString& format);

}  // namespace stelvane::tandelo::formats
