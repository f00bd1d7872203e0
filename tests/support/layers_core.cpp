// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/registration.h"
#include "support/layers.h"

void registerTestLayers() {
    stelvane::tandelo::registerCore();
}
