// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What this test process holds: children (live and zombie), descriptors, threads;
// and what a process waits on.

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testing_support {

inline int entries(const QString& dir) {
    return int(QDir(dir)
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                   .size());
}

// This process's threads but for the workers of Qt's global pool, which start
// as tasks come, as many as there are processors, and end 30 s after their last:
// how many there are at a moment tells the machine and its load, not a leak.
inline int ownThreads() {
    int count = 0;
    for (const QString& task : QDir("/proc/self/task").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() != "Thread (pooled)")
            ++count;
    }
    return count;
}

struct Children {
    int live = 0, zombies = 0;
    QStringList pids;  // the live ones
};

inline Children children() {
    Children found;
    const QByteArray self = QByteArray::number(::getpid());
    for (const QString& pid : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile file("/proc/" + pid + "/stat");
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray stat = file.readAll();
        // pid (name) state ppid ...; the name may hold blanks and parentheses.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[1] != self) continue;
        if (fields[0] == "Z") {
            ++found.zombies;
        } else {
            ++found.live;
            found.pids << pid;
        }
    }
    return found;
}

// The process holds the FIFO open, or one of its threads waits in the kernel to open it.
inline bool waitsOnFifo(const QString& proc, const QString& fifo) {
    const QString target = QFileInfo(fifo).canonicalFilePath();
    for (const QString& fd : QDir(proc + "/fd").entryList(QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(proc + "/fd/" + fd) == target) return true;
    for (const QString& task : QDir(proc + "/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile wchan(proc + "/task/" + task + "/wchan");
        if (wchan.open(QIODevice::ReadOnly) && wchan.readAll() == "wait_for_partner") return true;
    }
    return false;
}

}  // namespace testing_support
