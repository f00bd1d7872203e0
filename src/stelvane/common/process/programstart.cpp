// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/programstart.h"

#include <fcntl.h>
#include <unistd.h>
#include <bitset>
#include <csignal>
#include <mutex>

namespace stelvane {

namespace {

struct Start {
    std::bitset<NSIG> ignored;
    std::bitset<3> closed;
    int image = -1;  // kept for the life of the process
};

const Start& start() {
    static Start taken;
    static std::once_flag once;
    std::call_once(once, [] {
        // In order, so that each open takes the lowest number: the one that is missing.
        for (int fd = 0; fd < 3; ++fd)
            if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
                taken.closed[size_t(fd)] = true;
                ::open("/dev/null", O_RDWR);
            }
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) == 0)
                taken.ignored[size_t(signal)] = current.sa_handler == SIG_IGN;
        }
        taken.image = ::open("/proc/self/exe", O_PATH | O_CLOEXEC);
    });
    return taken;
}

}  // namespace

void takeProgramStart() {
    start();
}

bool ignoredAtStart(int signal) {
    return signal > 0 && signal < NSIG && start().ignored[size_t(signal)];
}

bool closedAtStart(int fd) {
    return fd >= 0 && fd < 3 && start().closed[size_t(fd)];
}

int runningImage() {
    return start().image;
}

}  // namespace stelvane
