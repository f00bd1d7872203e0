// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/registration.h"

#include "stelvane/tandelo/core/alignmentjob.h"
#include "stelvane/tandelo/core/engineerror.h"

namespace stelvane::tandelo {

void registerCore() {
    registerErrorKind<EngineError>();
    registerAlignmentJob();
}

}  // namespace stelvane::tandelo
