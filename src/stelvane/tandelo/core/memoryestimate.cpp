// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/memoryestimate.h"

#include "stelvane/tandelo/core/methods.h"

#include <QFile>
#include <QLocale>

namespace stelvane::tandelo {

namespace {
// Estimates a run's memory as a fixed baseline plus a share for each pair of sequences, and sets
// that against what Linux reports as available to decide on a warning. Sizes are in bytes until
// gigabytes() writes them in units of 10^9.
constexpr qint64 kBytesPerPair = 4;
constexpr qint64 kBaseline = 16 * 1024 * 1024;  // the programs' own, whatever the input

QString gigabytes(qint64 bytes) {
    return QLocale::c().toString(double(bytes) / 1e9, 'f', 1) + QStringLiteral(" GB");
}
}  // namespace

qint64 distanceMemory(qint64 sequences) {
    // For 8,000 sequences: 16,777,216 + 4 * 64,000,000 = 272,777,216 bytes.
    return kBaseline + kBytesPerPair * sequences * sequences;
}

qint64 alignmentMemory(qint64 sequences, const QString& strategy) {
    const Method* method = findMethod(strategy);
    // An unknown key is counted like a method that keeps all the distances, the larger estimate.
    return method && method->distance == Distance::PartTree ? kBaseline : distanceMemory(sequences);
}

qint64 availableMemory() {
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly)) return 0;
    // The label takes 13 characters; the first word after the blanks is the number in kB, hence
    // the 1024.
    for (const QByteArray& line : info.readAll().split('\n'))
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

QString largeInputWarning(qint64 sequences, const QString& strategy, qint64 available) {
    const Method* method = findMethod(strategy);
    if (available <= 0 || (method && method->distance == Distance::PartTree)) return {};
    const qint64 needed = distanceMemory(sequences);
    // With 8 GB available the limit is 4 GB: 31,000 sequences (3.9 GB) pass in silence, 32,000
    // (4.1 GB) bring the warning.
    if (needed <= available / 2) return {};
    return QStringLiteral(
               "Warning: %1 sequences need about %2 for %3's all-against-all distances, more than "
               "half of the %4 of memory available; the run may fail or stall the machine. "
               "PartTree (FFT-NS-PartTree-1) aligns them in far less memory.\n")
        .arg(QLocale(QLocale::English).toString(sequences), gigabytes(needed),
             method && !method->isAuto() ? method->name : QStringLiteral("this strategy"),
             gigabytes(available));
}

}  // namespace stelvane::tandelo
