// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Large heap blocks mapped from the kernel for as long as the object lives.
//
// By default glibc raises the size from which it maps blocks up to 32 MiB
// once a mapped block is freed. Below that size a growing buffer is moved to
// fresh heap pages at each doubling: a copy and a page fault per page, tens
// of milliseconds on the GUI thread when a text document's buffers grow. With
// a fixed threshold, blocks from 4 MiB up are mapped and grow by remapping,
// without a copy. The setting is the process's own: children started from it
// keep glibc's defaults (the environment's tunables would reach them too).
//
//   int main(int argc, char** argv) {
//       const LargeBlocks mapped;  // before the first thread, for the program's lifetime
//       ...
//   }

#include <cstddef>

namespace stelvane {

// Asks the kernel to back `bytes` from `data` with huge pages, before they are
// first touched: a block of tens of MiB then costs tens of faults, not tens of
// thousands. Only whole pages inside a block of 4 MiB or more are advised;
// nothing happens where the platform has no such advice.
//
//   QString text(size, Qt::Uninitialized);
//   preferHugePages(text.data(), text.size() * sizeof(QChar));
void preferHugePages(void* data, std::size_t bytes);

class LargeBlocks {
public:
    [[nodiscard]] LargeBlocks();
    // Back to glibc's initial thresholds; its own raising of them cannot be turned on again.
    ~LargeBlocks();
    LargeBlocks(const LargeBlocks&) = delete;
    LargeBlocks& operator=(const LargeBlocks&) = delete;
};

}  // namespace stelvane
