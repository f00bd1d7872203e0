// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/memoryestimate.h"

#include <QLocale>

namespace stelvane::tandelo {

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Peak resident memory of a program, in bytes: fixed, per sequence and per pair;
// once threaded; per thread (fixed and per sequence). Fitted to VmHWM of MAFFT
// 7.505 on protein families of 1,000 to 10,036 sequences at 0 to 8 threads
// (docs/threads.md), rounded up where the points scatter.
struct StageModel {
    double base, perSequence, perPair, threaded, perThread, perThreadSequence;
};

// disttbfast with one guide tree (FFT-NS-1).
constexpr StageModel kOneTree{10e6, 8e3, 3.4, 30e6, 0, 10e3};
// disttbfast with two guide trees (FFT-NS-2, NW-NS-2, and before refinement), and
// tbfast's all-to-all alignments, which have not been measured apart.
constexpr StageModel kTwoTrees{30e6, 18e3, 3.4, 0, 16e6, 9.5e3};
// splittbfast keeps no all-against-all distances and takes no threads.
constexpr StageModel kPartTree{16e6, 21e3, 0, 0, 0, 0};

// Address space mapped beyond the resident memory: always, once threaded, and
// per thread (mostly its malloc arena: 64 MiB reserved).
constexpr qint64 kMapped = 120 * kMiB;
constexpr qint64 kThreadedMapped = 50 * kMiB;
constexpr qint64 kThreadMapped = 64 * kMiB;

// tandelo-align and its child, with Qt, before they read anything.
constexpr qint64 kOwnProcesses = 64 * kMiB;

const Method& chosen(const Method& method, qint64 sequences) {
    if (!method.isAuto()) return method;
    return *findMethod(sequences < kAutoSequences ? QStringLiteral("ginsi")
                                                  : QStringLiteral("fftns1"));
}

const StageModel& modelOf(const Method& method) {
    if (method.distance == Distance::PartTree) return kPartTree;
    if (method.distance == Distance::Ktuples && method.cycle <= 1) return kOneTree;
    return kTwoTrees;
}

QString gigabytes(qint64 bytes) {
    return QLocale::c().toString(double(bytes) / 1e9, 'f', 1) + QStringLiteral(" GB");
}

}  // namespace

MemoryNeed memoryNeed(const Method& method, qint64 sequences, int threads) {
    const StageModel& m = modelOf(chosen(method, sequences));
    const double n = double(sequences);
    const double t = m.perThread > 0 || m.perThreadSequence > 0 ? threads : 0;
    MemoryNeed need;
    need.resident = qint64(m.base + m.perSequence * n + m.perPair * n * n +
                           (t > 0 ? m.threaded : 0) + t * (m.perThread + m.perThreadSequence * n));
    need.addressSpace =
        need.resident + kMapped + (t > 0 ? kThreadedMapped + qint64(t) * kThreadMapped : 0);
    return need;
}

qint64 jobMemory(const Method& method, qint64 sequences, int threads, qint64 inputBytes) {
    return memoryNeed(method, sequences, threads).resident + kOwnProcesses + 4 * inputBytes;
}

int threadsWithin(const Method& method, qint64 sequences, int wanted, const MemoryRoom& room) {
    const auto fits = [&](int threads) {
        const MemoryNeed need = memoryNeed(method, sequences, threads);
        const qint64 resident = room.resident();
        return (resident <= 0 || need.resident <= resident / 2) &&
               (room.addressSpace <= 0 || need.addressSpace <= room.addressSpace / 10 * 9);
    };
    if (wanted == 1) return fits(1) ? 1 : 0;
    for (int threads = wanted; threads >= 2; --threads)
        if (fits(threads)) return threads;
    return 0;
}

int runThreads(const RunSettings& settings, qint64 sequences) {
    if (settings.threadsGiven) return settings.numthreads;
    return threadsWithin(*settings.method, sequences, settings.numthreads,
                         roomFor(settings.memoryAvailable));
}

MemoryRoom roomFor(qint64 memoryAvailable) {
    MemoryRoom room = memoryRoom();
    if (memoryAvailable > 0) {
        room.available = memoryAvailable;
        room.cgroup = 0;
    }
    return room;
}

qint64 availableMemory() {
    return memoryRoom().resident();
}

QString largeInputWarning(qint64 sequences, const QString& strategy, int threads,
                          qint64 available) {
    const Method* method = findMethod(strategy);
    if (available <= 0 || !method || method->distance == Distance::PartTree) return {};
    const qint64 needed = memoryNeed(*method, sequences, threads).resident;
    if (needed <= available / 2) return {};
    return QStringLiteral(
               "Warning: %1 sequences need about %2 for %3's all-against-all distances%4, more "
               "than half of the %5 of memory available; the run may fail or stall the machine. "
               "PartTree (FFT-NS-PartTree-1) aligns them in far less memory.\n")
        .arg(QLocale(QLocale::English).toString(sequences), gigabytes(needed),
             !method->isAuto() ? method->name : QStringLiteral("this strategy"),
             threads > 0 ? QStringLiteral(" on %1 threads").arg(threads) : QString(),
             gigabytes(available));
}

}  // namespace stelvane::tandelo
