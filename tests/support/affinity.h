// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A narrowed CPU affinity for tests of what follows the processors a process may use.
//
//   const ScopedAffinity one(1);   // this thread and its children: one processor

#include "stelvane/common/errors.h"

#include <sched.h>

namespace testing_support {

// This thread, and the processes it starts, may run on only the first `processors` of
// the processors allowed now, until the scope ends.
class ScopedAffinity {
public:
    [[nodiscard]] explicit ScopedAffinity(int processors) {
        ::sched_getaffinity(0, sizeof previous_, &previous_);
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < processors; ++cpu) {
            if (!CPU_ISSET(cpu, &previous_)) continue;
            CPU_SET(cpu, &narrowed);
            ++kept;
        }
        if (::sched_setaffinity(0, sizeof narrowed, &narrowed) != 0)
            throw stelvane::RuntimeError(QStringLiteral("Cannot narrow the CPU affinity"));
    }
    ~ScopedAffinity() { ::sched_setaffinity(0, sizeof previous_, &previous_); }
    ScopedAffinity(const ScopedAffinity&) = delete;
    ScopedAffinity& operator=(const ScopedAffinity&) = delete;
    static int allowed() {
        cpu_set_t set;
        ::sched_getaffinity(0, sizeof set, &set);
        return CPU_COUNT(&set);
    }

private:
    cpu_set_t previous_;
};

}  // namespace testing_support
