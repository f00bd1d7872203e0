// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/leftovers.h"

#include "stelvane/common/io/temporarydirectory.h"

namespace stelvane::tandelo {

void removeLeftovers() {
    // A run's (the analysis's, the window's), an opened file's, a pipe's copy,
    // f2cl's, a count's.
    TemporaryDirectory::removeOrphans(
        {QStringLiteral("mafft_"), QStringLiteral("tandelo_"), QStringLiteral("tandelo_open_"),
         QStringLiteral("tandelo_input_"), QStringLiteral("tandelo_f2cl_"),
         QStringLiteral("tandelo_count_")});
}

}  // namespace stelvane::tandelo
