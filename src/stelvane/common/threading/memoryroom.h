// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// How much memory a process started now may use: the machine's available memory,
// what the memory cgroup this process belongs to leaves (cgroup v2 memory.max
// less memory.current, or v1's limit less usage, for the group and every
// ancestor), and the address-space limit (RLIMIT_AS, `ulimit -v`), which counts
// every mapping, reserved or not, of each process on its own.
//
//   const MemoryRoom room = memoryRoom();
//   room.resident();        // the smaller of the first two; 0 when neither is known
//   room.addressSpace;      // 0: no limit

#include <QString>

namespace stelvane {

struct MemoryRoom {
    qint64 available = 0;     // MemAvailable; 0: unknown
    qint64 cgroup = 0;        // the cgroups' room; 0: no limit found
    qint64 addressSpace = 0;  // per process; 0: no limit

    qint64 resident() const;
};

MemoryRoom memoryRoom();

// The same read under `root` (a folder standing for "/" with proc/ and sys/ in
// it), with the address-space limit given: for tests.
MemoryRoom memoryRoomUnder(const QString& root, qint64 addressSpace);

}  // namespace stelvane
