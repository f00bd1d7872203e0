// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Runners of the toolkit alone: takeOver registers the toolkit's own jobs.
#include "support/layers.h"

void registerTestLayers() {}
