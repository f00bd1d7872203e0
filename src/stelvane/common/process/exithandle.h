// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A descriptor that becomes readable when a child has ended and stays so, for
// waits over several handles at once. It is the child's pidfd; where the
// system refuses pidfd_open (kernels before 5.3, restrictive seccomp profiles,
// valgrind) it is a pipe that a small thread closes once waitid has seen the
// end. Either way the wait blocks: nothing polls on a timer.
//
//   ExitHandle ended(pid);
//   pollfd items[] = {{ended.fd(), POLLIN, 0}, {pipe, POLLIN, 0}};
//   poll(items, 2, -1);
//   ended.waitEnded();   // then reap with waitpid

#include "stelvane/common/io/descriptor.h"

#include <sys/types.h>
#include <thread>

namespace stelvane {

class ExitHandle {
public:
    // FileError when neither kind can be made.
    [[nodiscard]] explicit ExitHandle(pid_t pid);
    // The child must have ended (or been reaped) by then.
    ~ExitHandle();
    ExitHandle(const ExitHandle&) = delete;
    ExitHandle& operator=(const ExitHandle&) = delete;

    int fd() const { return fd_.get(); }
    bool usesPidfd() const { return !viaThread_; }
    bool ready() const;
    // Blocks until the child has ended, without reaping it.
    void waitEnded();

private:
    pid_t pid_;
    UniqueFd fd_;
    std::thread watcher_;
    bool viaThread_ = false;
};

}  // namespace stelvane
