// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/largeblocks.h"

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ where it applies
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace stelvane {

namespace {
constexpr int kMapFrom = 4 << 20;
#ifdef __GLIBC__
// Fixing the mapping threshold also fixes the trim threshold; at glibc's 128 KiB
// the heap's top would go back to the kernel, and be faulted in again, all the time.
constexpr int kTrimFrom = 32 << 20;
constexpr int kGlibcDefault = 128 * 1024;
#endif
}  // namespace

void preferHugePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A smaller block sits in the shared heap (LargeBlocks maps from this size),
    // which the advice would split and outlive the block; its faults are few anyway.
    if (bytes < std::size_t(kMapFrom)) return;
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (std::uintptr_t(data) + bytes) & ~(page - 1);
    // Advice only: where it is refused, the pages come one by one as before.
    if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

LargeBlocks::LargeBlocks() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMapFrom);
    mallopt(M_TRIM_THRESHOLD, kTrimFrom);
#endif
}

LargeBlocks::~LargeBlocks() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kGlibcDefault);
    mallopt(M_TRIM_THRESHOLD, kGlibcDefault);
#endif
}

}  // namespace stelvane
