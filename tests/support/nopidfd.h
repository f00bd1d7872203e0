// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A process where pidfd_open is refused, as on kernels before 5.3, under
// restrictive container seccomp profiles and under valgrind: a seccomp filter
// makes it fail with ENOSYS here and in every process started from here on.
// It cannot be undone, so call it in a child.
//
//   JobRegistration job("test.no_pidfd", [](const QVariantMap&) {
//       if (!refusePidfdOpen()) return 2;
//       return ChildProcess::start({"/bin/true"})->wait();
//   });

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <iterator>

namespace testing_support {

// True once pidfd_open fails with ENOSYS in this process.
inline bool refusePidfdOpen() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) return false;
    return ::syscall(SYS_pidfd_open, ::getpid(), 0) == -1 && errno == ENOSYS;
}

}  // namespace testing_support
