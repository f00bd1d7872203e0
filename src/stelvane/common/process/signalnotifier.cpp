// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/signalnotifier.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/descriptor.h"
#include "stelvane/common/process/programstart.h"

#include <fcntl.h>
#include <unistd.h>
#include <QHash>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>

namespace stelvane {

namespace {

std::atomic<int> writeEnd{-1};
// A plain int will do here, since the handler touches only writeEnd; that one is atomic because a
// signal can arrive on any thread.
int readEnd = -1;
QHash<int, struct sigaction> previous;

void handler(int number) {
    // The interrupted code may be about to look at errno, which write can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a wake-up; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(writeEnd.load(), &byte, 1);
    errno = saved;
}

}  // namespace

SignalNotifier::SignalNotifier(const QList<int>& numbers, QObject* parent) : QObject(parent) {
    // writeEnd doubles as the mark of a living notifier: the destructor sets it back to -1, and a
    // new one may then be made.
    if (writeEnd.load() >= 0) throw RuntimeError(QStringLiteral("A signal notifier already lives"));
    int fds[2];
    // Non-blocking at both ends: the handler must not hang on a full pipe, and receive() reads
    // until nothing is left.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throwErrno(QStringLiteral("Cannot watch for signals"));
    // The pipe and its notifier stand before the first sigaction below, as the handler may run as
    // soon as it is installed.
    readEnd = fds[0];
    writeEnd = fds[1];
    _notifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(_notifier.get(), &QSocketNotifier::activated, this, &SignalNotifier::receive);
    for (const int number : numbers) {
        if (ignoredAtStart(number)) continue;
        struct sigaction old {
        }, action{};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, &old);
        previous.insert(number, old);
        _handled << number;
    }
}

SignalNotifier::~SignalNotifier() {
    // Dispositions go back first, so that the handler is no longer installed when its pipe closes;
    // the socket notifier goes before the descriptor it watches.
    for (const int number : std::as_const(_handled)) {
        const struct sigaction old = previous.take(number);
        ::sigaction(number, &old, nullptr);
    }
    _notifier.reset();
    UniqueFd(writeEnd.exchange(-1)).reset();
    UniqueFd(std::exchange(readEnd, -1)).reset();
}

void SignalNotifier::receive() {
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = resumed([&] { return ::read(readEnd, bytes, sizeof bytes); });
        if (n <= 0) return;  // drained (the pipe does not block)
        // One byte is one signal: two SIGTERM bytes (15) read together raise raised(15) twice.
        for (ssize_t i = 0; i < n; ++i) emit raised(bytes[i]);
    }
}

}  // namespace stelvane
