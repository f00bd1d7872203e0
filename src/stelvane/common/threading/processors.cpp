// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/threading/processors.h"

#include <QThread>

namespace stelvane {

int availableProcessors() {
    // Qt 6.4 reads the CPU affinity (1 under `taskset -c 0` on a 2-processor machine),
    // growing its set up to 4096 processors; beyond that it says 1, which only
    // costs threads on such a machine.
    return QThread::idealThreadCount();
}

}  // namespace stelvane
