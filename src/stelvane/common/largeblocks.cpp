// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/largeblocks.h"

#include <cstdlib>  // defines __GLIBC__ where it applies
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace stelvane {

namespace {
#ifdef __GLIBC__
constexpr int kMapFrom = 4 << 20;
// Fixing the mapping threshold also fixes the trim threshold; at glibc's 128 KiB
// the heap's top would go back to the kernel, and be faulted in again, all the time.
constexpr int kTrimFrom = 32 << 20;
constexpr int kGlibcDefault = 128 * 1024;
#endif
}  // namespace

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
