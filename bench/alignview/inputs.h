// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The benchmark's inputs, made at run time: MAFFT's FFT-NS-1 result for a
// family, and a generated alignment of any size.
#include <QString>

namespace bench {

// `mafft --retree 1 --maxiterate 0 SOURCE` into DIR/NAME; the path.
QString mafftResult(const QString& source, const QString& dir, const QString& name);
// `rows` x `columns` cells of a made-up protein family (mutations and gapped
// stretches), written as MAFFT writes: wrapped at 60, upper case.
QString generatedAlignment(int rows, int columns, const QString& dir);

}  // namespace bench
