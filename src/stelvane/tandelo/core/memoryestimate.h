// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Every method but PartTree keeps all-against-all distances: memory that grows
// with the square of the number of sequences. Measured with MAFFT 7.505's FFT-NS-1
// (peak resident memory: 26 MB at 2,000 sequences, 70 MB at 4,000, 261 MB at
// 8,000), about 4 bytes per pair. Above half of the memory available the run
// would push the machine into swap or the out-of-memory killer: say so first.
//
//   const QString warning = largeInputWarning(records, "fftns1", availableMemory());
//   if (!warning.isEmpty()) printOut(warning);

#include <QString>

namespace stelvane::tandelo {

// Bytes the distances of `sequences` sequences take, by the measurement above.
qint64 distanceMemory(qint64 sequences);

// Bytes a run of `strategy` on `sequences` sequences needs by the same measurement:
// the distances, or only the programs' own for PartTree, which keeps none. What
// `tandelo-align --estimate-memory` prints, for a scheduler's memory request.
qint64 alignmentMemory(qint64 sequences, const QString& strategy);

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
qint64 availableMemory();

// A warning naming PartTree when `strategy` keeps all-against-all distances that
// need more than half of `available`; empty otherwise (or when nothing is known).
QString largeInputWarning(qint64 sequences, const QString& strategy, qint64 available);

}  // namespace stelvane::tandelo
