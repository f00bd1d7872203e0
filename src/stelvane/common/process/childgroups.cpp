// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/childgroups.h"

#include <atomic>
#include <csignal>

namespace stelvane::childgroups {

namespace {
constexpr int kSlots = 256;
std::atomic<pid_t> live[kSlots];
std::atomic<int> scopes{0};
std::atomic<bool> ended{false};
}  // namespace

void remember(pid_t pid) noexcept {
    for (auto& slot : live) {
        // Set anew for each slot, as a failed exchange overwrites it with the pid found there.
        // With all slots taken, the pid goes unrecorded.
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
}

void forget(pid_t pid) noexcept {
    for (auto& slot : live) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

void signalAll(int signal) noexcept {
    for (auto& slot : live) {
        const pid_t pid = slot.load();
        // 0 marks a free slot, and killpg(0) would hit the caller's own group.
        if (pid > 0) ::killpg(pid, signal);
    }
}

void endAll() noexcept {
    // Latched before the kill, so a child remembered after the sweep passed its slot still finds
    // it set.
    if (scopes.load() > 0) ended.store(true);
    signalAll(SIGKILL);
}

bool endedSinceScopeBegan() noexcept {
    return ended.load();
}

void enterScope() noexcept {
    ++scopes;
}

void leaveScope() noexcept {
    // Scopes may overlap; the last one out clears the latch.
    if (--scopes == 0) ended.store(false);
}

}  // namespace stelvane::childgroups
