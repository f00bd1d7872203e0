// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/exithandle.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace stelvane {

namespace {

// Blocks every signal in this thread while it lives, so that a thread started
// meanwhile inherits the mask.
struct AllSignalsBlocked {
    [[nodiscard]] AllSignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    }
    ~AllSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    sigset_t previous;
};

void waitWithoutReaping(pid_t pid) {
    siginfo_t info{};
    // ECHILD: reaped by someone else, so it has ended in any case.
    resumed([&] { return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT); });
}

}  // namespace

ExitHandle::ExitHandle(pid_t pid) : pid_(pid), fd_(int(::syscall(SYS_pidfd_open, pid, 0))) {
    if (fd_.valid()) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throwErrno(QStringLiteral("Cannot watch process %1").arg(pid));
    fd_.reset(fds[0]);
    UniqueFd writeEnd(fds[1]);
    // The program's signals are meant to interrupt its own blocking calls, not this wait.
    const AllSignalsBlocked blocked;
    watcher_ = std::thread([pid, end = std::move(writeEnd)] {
        waitWithoutReaping(pid);
        const char ended = 0;
        [[maybe_unused]] const ssize_t n = ::write(end.get(), &ended, 1);
    });
    viaThread_ = true;
}

ExitHandle::~ExitHandle() {
    if (watcher_.joinable()) watcher_.join();
}

bool ExitHandle::ready() const {
    // A look, not a wait: an ending signal must not make it fail.
    pollfd item{fd_.get(), POLLIN, 0};
    return resumed([&] { return ::poll(&item, 1, 0); }) > 0;
}

void ExitHandle::waitEnded() {
    if (viaThread_) {
        if (watcher_.joinable()) watcher_.join();
        return;
    }
    waitWithoutReaping(pid_);
}

}  // namespace stelvane
