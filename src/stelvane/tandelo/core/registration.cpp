// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/registration.h"

#include "stelvane/tandelo/core/engineerror.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"

namespace stelvane::tandelo {

void registerCore() {
    registerErrorKind<EngineError>();
    MultipleSequenceAlignment::registerLaunchJob();
}

}  // namespace stelvane::tandelo
