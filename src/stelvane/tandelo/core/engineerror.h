// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The engine's own error kind: a MAFFT program that failed, could not start,
// or was given input it cannot read safely. registerCore makes it travel from
// a child to its parent as itself.
//
//   if (code != 0) throw EngineError(QStringLiteral("tbfast failed: %1").arg(lastWords));

#include "stelvane/common/errors.h"

namespace stelvane::tandelo {

STELVANE_ERROR_KIND(EngineError, RuntimeError)

}  // namespace stelvane::tandelo
