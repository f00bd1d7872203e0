// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/registration.h"

#include "stelvane/common/process/processjob.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/gui/main.h"

namespace stelvane::tandelo {

void registerGui() {
    // The child's side of a run: it knows nothing of the window but the analysis.
    registerProcessJob(Main::handleRunWorkJob, [](const QVariantMap& state, const QVariantList&,
                                                  const QVariantMap&) {
        return Main::handleRunWork(*MultipleSequenceAlignment::fromVariant(state));
    });
}

}  // namespace stelvane::tandelo
