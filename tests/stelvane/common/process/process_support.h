// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Observing runners from the test thread (jobs: process_jobs.cpp).

#include "stelvane/common/process/process.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTest>
#include <csignal>
#include <optional>
#include <ostream>

// Readable failure output for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace stelvane::testing {

// The pids a "test.long" job reports (its own, its program's), once complete.
inline std::optional<std::pair<pid_t, pid_t>> readyPids(const QString& text) {
    const QStringList words = text.split(' ');
    if (words.size() != 3 || words[0] != "ready" || !words[2].endsWith('\n')) return std::nullopt;
    return std::pair{pid_t(words[1].toInt()), pid_t(words[2].trimmed().toInt())};
}

// Written on the watcher thread, read on the test thread.
class Capture : public TextStream {
public:
    void write(const QString& text) override {
        QMutexLocker lock(&mutex);
        texts << text;
    }
    bool writable() const override { return true; }
    QStringList all() const {
        QMutexLocker lock(&mutex);
        return texts;
    }
    std::optional<std::pair<pid_t, pid_t>> ready() const { return readyPids(all().join("")); }

private:
    mutable QMutex mutex;
    QStringList texts;
};

struct Outcome {
    QStringList events;
    QVariant result;
    ErrorPtr error;
    int code = 0;
};

// Receives the notifications queued into the test thread, as the window does.
class Watch {
public:
    explicit Watch(Process& runner) {
        QObject::connect(
            &runner, &Process::done, &context,
            [this](const QVariant& v) { outcome.events << "done", outcome.result = v; },
            Qt::QueuedConnection);
        QObject::connect(
            &runner, &Process::fail, &context,
            [this](const ErrorPtr& e) { outcome.events << "fail", outcome.error = e; },
            Qt::QueuedConnection);
        QObject::connect(
            &runner, &Process::error, &context,
            [this](int c) { outcome.events << "error", outcome.code = c; }, Qt::QueuedConnection);
        QObject::connect(
            &runner, &QThread::finished, &context, [this] { outcome.events << "finished"; },
            Qt::QueuedConnection);
    }
    bool finished() {
        return QTest::qWaitFor([this] { return outcome.events.contains("finished"); }, 120000);
    }
    Outcome outcome;

private:
    QObject context;  // declared last: disconnects before the outcome goes
};

inline Outcome runToEnd(Process& runner) {
    Watch watch(runner);
    runner.start();
    EXPECT_TRUE(watch.finished());
    runner.wait();
    return watch.outcome;
}

// Ended: no such process, or a zombie left to a reaper that is not us.
inline bool gone(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    QFile stat(QString("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
}

}  // namespace stelvane::testing
