// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// How long the GUI thread is held up while a worker thread floods the log view
// with small appends, as the child-process watcher does with the engine's
// progress lines. Run by hand:
//
//   bench_texteditlogger [appends=100000] [pause-every=0] [baseline]
//
// The worker appends as fast as it can (the worst case); with pause-every N it
// sleeps 1 ms after every N appends. "baseline" replaces the view's batching
// with one queued insertion per append, for comparison. Reported: the time the
// GUI thread was busy (its CPU time), the time inside insertions,
// and the longest stretch in which its event loop could run nothing else,
// measured as the largest gap between two ticks of a zero-interval timer.
#include "stelvane/common/widgets/texteditlogger.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

struct Clock {
    qint64 totalNs = 0, longestNs = 0, lines = 0;
    int insertions = 0;

    template <class Insert>
    void time(const QString& text, Insert&& insert) {
        QElapsedTimer clock;
        clock.start();
        insert();
        const qint64 ns = clock.nsecsElapsed();
        totalNs += ns;
        longestNs = std::max(longestNs, ns);
        lines += text.count(QLatin1Char('\n'));  // one insertion may carry many appends
        ++insertions;
    }
};

class TimedLogger : public TextEditLogger {
public:
    Clock clock;
    bool baseline = false;

    void send(const QString& text) {
        if (!baseline) return append(text);
        QMetaObject::invokeMethod(
            this, [this, text] { _appendTextInline(text); }, Qt::QueuedConnection);
    }

protected:
    void _appendTextInline(const QString& text) override {
        clock.time(text, [&] { TextEditLogger::_appendTextInline(text); });
    }
};

double ms(qint64 ns) {
    return ns / 1e6;
}

// CPU time of the calling thread: what the GUI thread spent, waits excluded.
qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int pauseEvery = argc > 2 ? std::atoi(argv[2]) : 0;

    TimedLogger log;
    log.baseline = argc > 3 && std::strcmp(argv[3], "baseline") == 0;
    log.resize(800, 400);
    log.show();
    QCoreApplication::processEvents();

    QElapsedTimer wall, sinceTick;
    qint64 longestGapNs = 0;
    int ticks = 0;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
        ++ticks;
        if (log.clock.lines == count) QCoreApplication::quit();
    });

    qint64 workerNs = 0;
    const qint64 cpuBefore = threadCpuNs();
    wall.start();
    sinceTick.start();
    heartbeat.start();
    std::thread worker([&] {
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= count; ++i) {
            log.send(QString::asprintf("STEP %6d / %d\n", i, count));
            if (pauseEvery && i % pauseEvery == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        workerNs = clock.nsecsElapsed();
    });
    QCoreApplication::exec();
    const qint64 wallNs = wall.nsecsElapsed();
    const qint64 busyNs = threadCpuNs() - cpuBefore;
    worker.join();

    std::printf("%s, %d appends, pause 1 ms every %d\n",
                log.baseline ? "baseline: one insertion per append" : "TextEditLogger", count,
                pauseEvery);
    std::printf("  worker: time to append all        %9.1f ms\n", ms(workerNs));
    std::printf("  wall: first append to last shown  %9.1f ms\n", ms(wallNs));
    std::printf("  GUI: busy in total                %9.1f ms\n", ms(busyNs));
    std::printf("  GUI: inside insertions            %9.1f ms (%d insertions)\n",
                ms(log.clock.totalNs), log.clock.insertions);
    std::printf("  GUI: longest single insertion     %9.1f ms\n", ms(log.clock.longestNs));
    std::printf("  GUI: longest stretch without loop %9.1f ms (%d loop turns)\n", ms(longestGapNs),
                ticks);
    return log.clock.lines == count && log.blockCount() == count + 1 ? 0 : 1;
}
