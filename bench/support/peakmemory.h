// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A program's run measured whole: wall time, processor time (user and system, of
// all its processes), the peak resident memory of the largest of its processes
// (GNU time's %M, exact), and the peak of the sum of all of them (sampled from
// /proc every 50 ms), optionally under an address-space limit (`ulimit -v`).
// On a machine others load, the processor time is the steadier figure.
//
//   const Measured m = measuredRun("/usr/bin/mafft", {"--parttree", input}, out);
//   m.seconds; m.cpuSeconds; m.systemSeconds; m.largestKb; m.sumKb; m.code;

#include "stelvane/common/io/fileio.h"
#include "stelvane/common/process/childprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace bench {

using namespace stelvane;

struct Measured {
    double seconds = 0;
    double cpuSeconds = 0;
    double systemSeconds = 0;
    qint64 largestKb = 0;
    qint64 sumKb = 0;
    int code = 0;
};

// Resident kB of `root` and every process descended from it.
inline qint64 treeResidentKb(pid_t root) {
    QHash<pid_t, pid_t> parent;
    QHash<pid_t, qint64> resident;
    for (const QString& name : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile stat("/proc/" + name + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 22) continue;
        const pid_t pid = name.toInt();
        parent.insert(pid, fields[1].toInt());
        resident.insert(pid, fields[21].toLongLong() * 4);  // rss in 4 kB pages
    }
    qint64 sum = 0;
    for (auto it = parent.cbegin(); it != parent.cend(); ++it) {
        pid_t at = it.key();
        for (int depth = 0; depth < 64 && at > 1 && at != root; ++depth) at = parent.value(at);
        if (at == root) sum += resident.value(it.key());
    }
    return sum;
}

// Runs `program` with its output to `output`, its standard error discarded;
// `addressSpaceKb` > 0 runs it under that `ulimit -v`.
inline Measured measuredRun(const QString& program, const QStringList& args, const QString& output,
                            qint64 addressSpaceKb = 0) {
    QTemporaryDir scratch;
    const QString peakFile = scratch.filePath("peak");
    QStringList wrapped{
        "-c",
        (addressSpaceKb > 0 ? QString("ulimit -v %1 && ").arg(addressSpaceKb) : QString()) +
            "exec /usr/bin/time -f '%M %U %S' -o \"$0\" \"$@\"",
        peakFile, program};
    wrapped += args;
    ChildSpec setup("/bin/bash", wrapped);
    const auto file = FileIO::open(output, "w");
    setup.stdoutFd = file->fileno();
    setup.stderrFd = ChildSpec::kNull;
    Measured m;
    QElapsedTimer timer;
    timer.start();
    auto child = ChildProcess::start(setup);
    while (child->running()) {
        m.sumKb = std::max(m.sumKb, treeResidentKb(child->pid()));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m.code = child->wait();
    m.seconds = double(timer.nsecsElapsed()) / 1e9;
    QFile peak(peakFile);
    if (peak.open(QIODevice::ReadOnly))
        for (const QByteArray& line : peak.readAll().split('\n')) {
            const QList<QByteArray> words = line.trimmed().split(' ');
            if (words.size() != 3 || words[0].isEmpty() || words[0][0] < '0' || words[0][0] > '9')
                continue;  // "Command exited with non-zero status 1"
            m.largestKb = words[0].toLongLong();
            m.systemSeconds = words[2].toDouble();
            m.cpuSeconds = words[1].toDouble() + m.systemSeconds;
        }
    return m;
}

}  // namespace bench
