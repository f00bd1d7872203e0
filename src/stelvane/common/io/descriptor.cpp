// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/descriptor.h"

#include "stelvane/common/errors.h"

#include <unistd.h>
#include <atomic>
#include <cstring>

namespace stelvane {

namespace {
// Keeps one process-wide record of the signal that asked for the end, and turns errno values into
// FileError messages. A handler stores its signal through requestEnd, and resumedUnlessEnding
// calls throwIfEndRequested before each attempt, so a blocked call that returns with EINTR raises
// InterruptedError on the next turn. The record stays set until clearEndRequest.
std::atomic<int> endingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from signal handlers");
}  // namespace

QString errnoMessage(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

void throwErrno(const QString& what, int error) {
    throw FileError(QStringLiteral("%1: %2").arg(what, errnoMessage(error)));
}

QString signalMessage(int signal) {
    return QStringLiteral("signal %1 (%2)")
        .arg(signal)
        .arg(QString::fromLocal8Bit(strsignal(signal)));
}

void UniqueFd::reset(int fd) noexcept {
    // Never retried: Linux releases the number even when close reports EINTR.
    if (fd_ >= 0) ::close(fd_);
    // When an object is moved onto itself, release has already set fd_ to -1, so nothing is closed
    // and the number is put back.
    fd_ = fd;
}

void UniqueFd::close(const QString& what) {
    if (fd_ < 0) return;
    // release comes first, so the destructor does not close the number a second time when this
    // throws.
    if (::close(release()) != 0 && errno != EINTR)
        throwErrno(QStringLiteral("Cannot close %1").arg(what));
}

void requestEnd(int signal) noexcept {
    int none = 0;
    // The exchange succeeds only from 0: signal 2 followed by signal 15 leaves 2.
    endingSignal.compare_exchange_strong(none, signal);  // the first one is the one to report
}

int endRequested() noexcept {
    return endingSignal.load();
}

void clearEndRequest() noexcept {
    endingSignal.store(0);
}

void throwIfEndRequested() {
    if (const int signal = endingSignal.load())
        throw InterruptedError(QStringLiteral("Interrupted by %1").arg(signalMessage(signal)));
}

}  // namespace stelvane
