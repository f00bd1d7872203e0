// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Where the GUI thread is while it stalls: a watcher thread interrupts it with
// SIGPROF every 10 ms once its heartbeat is over 30 ms late, and the handler
// writes the stack (raw addresses, for addr2line) to standard error. Only for
// finding stalls by hand; backtrace() is not async-signal-safe by the letter,
// so this never ships in a program.
//
//   StallTrace trace;  // on the GUI thread, when STALL_TRACE is set

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace bench {

class StallTrace {
public:
    StallTrace() : gui_(pthread_self()) {
        if (qEnvironmentVariableIsEmpty("STALL_TRACE")) return;
        void* warm[1];
        backtrace(warm, 1);  // loads libgcc before any signal needs it
        std::signal(SIGPROF, [](int) {
            void* frames[48];
            const int n = backtrace(frames, 48);
            // Best effort: a handler has no one to tell that standard error failed.
            [[maybe_unused]] const ssize_t said = ::write(2, "STALL\n", 6);
            backtrace_symbols_fd(frames, n, 2);
        });
        beat_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&beat_, &QTimer::timeout, [this] { last_ = now(); });
        beat_.start(2);
        last_ = now();
        watcher_ = std::thread([this] {
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (now() - last_ > 30) pthread_kill(gui_, SIGPROF);
            }
        });
    }
    ~StallTrace() {
        stop_ = true;
        if (watcher_.joinable()) watcher_.join();
    }

private:
    static qint64 now() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    pthread_t gui_;
    QTimer beat_;
    std::atomic<qint64> last_{0};
    std::atomic<bool> stop_{false};
    std::thread watcher_;
};

}  // namespace bench
