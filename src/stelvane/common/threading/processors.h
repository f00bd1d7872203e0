// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// How many processors this process may run on: its CPU affinity, which taskset,
// a container or a batch system may have narrowed below the machine's count.
//
//   const int cores = availableProcessors();   // 2 under `taskset -c 0,1`, at least 1

namespace stelvane {

int availableProcessors();

}  // namespace stelvane
