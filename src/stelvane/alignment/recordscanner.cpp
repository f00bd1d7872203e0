// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/recordscanner.h"

namespace stelvane {

// Goes by nextHeader in either mode, so a '>' inside a row is not listed even in F2cl mode.
// Resuming at `at + 1` steps past the header just found.
std::vector<qsizetype> RecordScanner::headers() const {
    std::vector<qsizetype> found;
    for (qsizetype at = nextHeader(0); at < text_.size(); at = nextHeader(at + 1))
        found.push_back(at);
    return found;
}

qsizetype RecordScanner::count() const {
    qsizetype found = 0;
    for (qsizetype at = nextHeader(0); at < text_.size(); at = nextHeader(at + 1)) ++found;
    return found;
}

}  // namespace stelvane
