// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/registration.h"

namespace stelvane::tandelo {

void registerGui() {
    // Nothing of its own: a run is the core's alignment job (alignmentjob.h),
    // which registerCore registers for the window and tandelo-align alike.
}

}  // namespace stelvane::tandelo
