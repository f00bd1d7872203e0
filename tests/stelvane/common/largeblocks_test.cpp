// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Large blocks stay mapped while the setting lives, even after a freed mapped
// block would have made glibc serve blocks of that size from the heap.
#include "stelvane/common/largeblocks.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <cstdlib>

namespace {

// Keeps the compiler from leaving out an allocation that is only freed.
void* volatile sink;

void* allocate(std::size_t bytes) {
    sink = std::malloc(bytes);
    return sink;
}

// Whether a block of `bytes`, allocated after a freed 30 MiB one, is mapped.
// Sizes are kept above what a test binary's heap would have free.
bool mappedAfterALargeFree(std::size_t bytes) {
    std::free(allocate(30 << 20));
    const auto before = mallinfo2().hblks;
    void* block = allocate(bytes);
    const bool mapped = mallinfo2().hblks == before + 1;
    std::free(block);
    return mapped;
}

}  // namespace

TEST(LargeBlocks, BlocksFromFourMibAreMappedWhileItLives) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer brings an allocator of its own";
#endif
    {
        const stelvane::LargeBlocks mapped;
        EXPECT_TRUE(mappedAfterALargeFree(24 << 20));
        // A growing block stays mapped: it grows by remapping, not by a copy.
        void* grown = allocate(5 << 20);
        const auto before = mallinfo2().hblks;
        grown = std::realloc(grown, 20 << 20);
        sink = grown;
        EXPECT_EQ(mallinfo2().hblks, before);
        EXPECT_GE(mallinfo2().hblkhd, std::size_t(20 << 20));
        std::free(grown);
    }
    // Back to glibc's initial 128 KiB, fixed.
    EXPECT_TRUE(mappedAfterALargeFree(24 << 20));
}
