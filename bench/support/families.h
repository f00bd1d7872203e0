// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Inputs and clocks the benchmarks share.

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/process/childprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

using namespace stelvane;

// The first `count` sequences of a FASTA file, written to DIR/in<count>.fa.
inline QString subset(const QString& source, int count, const QString& dir) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw FileError("Cannot read " + source);
    QByteArray out;
    int seen = 0;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine();
        if (line.startsWith('>') && ++seen > count) break;
        out += line;
    }
    const QString path = QString("%1/in%2.fa").arg(dir).arg(count);
    FileIO::open(path, "w")->writeBytes(out);
    return path;
}

inline double timed(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e9;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs a program with its output written to `output`, or discarded; RuntimeError
// unless it succeeds.
inline void runProgram(const QString& program, const QStringList& args,
                       const QString& output = {}) {
    ChildSpec setup(program, args);
    const auto file = output.isEmpty() ? nullptr : FileIO::open(output, "w");
    setup.stdoutFd = file ? file->fileno() : ChildSpec::kNull;
    setup.stderrFd = ChildSpec::kNull;
    if (ChildProcess::start(setup)->wait() != 0) throw RuntimeError(program + " failed");
}

inline QStringList mafftOptions(const QString& strategy) {
    return strategy == "ginsi" ? QStringList{"--globalpair", "--maxiterate", "1000"}
                               : QStringList{"--retree", "1", "--maxiterate", "0"};
}

}  // namespace bench
