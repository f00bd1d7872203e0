// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The memory of a run's largest process (MAFFT's program at work), from
// measurements of MAFFT 7.505 (docs/threads.md): every method but PartTree keeps
// all-against-all distances, about 4 bytes per pair of sequences, and each of
// MAFFT's threads adds working space of its own that grows with the number of
// sequences, and reserves address space (its stack and malloc arena) that
// `ulimit -v` counts. The thread count is chosen within the memory available,
// and what still does not fit is said before the run.
//
//   const MemoryNeed need = memoryNeed(*findMethod("fftns1"), 10036, 4);
//   const int threads = threadsWithin(*findMethod("fftns1"), 10036, 15, memoryRoom());
//   const QString warning = largeInputWarning(records, "fftns1", threads, available);
//   if (!warning.isEmpty()) printOut(warning);

#include "stelvane/common/threading/memoryroom.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/runsettings.h"

#include <QString>

namespace stelvane::tandelo {

struct MemoryNeed {
    qint64 resident = 0;      // peak resident memory (VmHWM)
    qint64 addressSpace = 0;  // peak address space (VmPeak)
};

// The largest process of a run of `method` on `sequences` sequences with `threads`
// threads (0: MAFFT's unthreaded path); auto as it would choose by the count.
MemoryNeed memoryNeed(const Method& method, qint64 sequences, int threads);

// The threads a run uses when `wanted` is the most it may: the most whose need
// stays within half of the room's resident memory (the rest is the machine's)
// and within its address-space limit; 0 (unthreaded) when no count of 2 or more
// does. One thread is never chosen: MAFFT's threaded path with one thread costs
// more memory than its unthreaded one for no speed.
int threadsWithin(const Method& method, qint64 sequences, int wanted, const MemoryRoom& room);

// What a batch job running one alignment needs: the largest process's resident
// memory with `threads` threads as asked, and the memory of tandelo-align and its
// child, which hold the input (`inputBytes` of FASTA) and the alignment.
qint64 jobMemory(const Method& method, qint64 sequences, int threads, qint64 inputBytes);

// The threads a run of `settings` on `sequences` sequences uses: numthreads as
// asked (threadsGiven), else threadsWithin the room roomFor(memoryAvailable).
int runThreads(const RunSettings& settings, qint64 sequences);

// The room a run counts on: this process's (memoryRoom), its resident memory
// replaced by `memoryAvailable` when that is not 0.
MemoryRoom roomFor(qint64 memoryAvailable);

// The memory a process may count on: the resident room of memoryRoom(); 0 when unknown.
qint64 availableMemory();

// A warning naming PartTree when `strategy` on `threads` threads needs more than
// half of `available`; empty otherwise (or when nothing is known).
QString largeInputWarning(qint64 sequences, const QString& strategy, int threads, qint64 available);

}  // namespace stelvane::tandelo
