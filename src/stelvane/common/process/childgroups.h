// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The live children that lead process groups of their own, kept where signal
// handlers can reach them without locks or allocation. Internal to the
// child-process code; ChildProcess offers what handlers may call.
//
//   rememberGroup(pid);                 // right after the child's start
//   if (endedSinceScopeBegan()) killpg(pid, SIGKILL);
//   ...
//   forgetGroup(pid);                   // once it is reaped

#include <sys/types.h>

namespace stelvane::childgroups {

void remember(pid_t pid) noexcept;
void forget(pid_t pid) noexcept;
// Async-signal-safe.
void signalAll(int signal) noexcept;
// Async-signal-safe: SIGKILL to all, and the latch set while a scope lives.
void endAll() noexcept;
// Whether a signal ended the groups since the current late-start scope began.
bool endedSinceScopeBegan() noexcept;
void enterScope() noexcept;
void leaveScope() noexcept;

}  // namespace stelvane::childgroups
