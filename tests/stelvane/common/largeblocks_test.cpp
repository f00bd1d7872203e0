// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Large blocks stay mapped while the setting lives, even after a freed mapped
// block would have made glibc serve blocks of that size from the heap.
#include "stelvane/common/largeblocks.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <QFile>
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

namespace {

// The VmFlags of the mapping that holds `address` ("" when none is found).
QByteArray flagsOfMappingAt(const void* address) {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    const auto at = quintptr(address);
    bool inside = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-'), blank = line.indexOf(' ');
        if (dash > 0 && blank > dash && !line.startsWith("VmFlags")) {
            bool ok = false, ok2 = false;
            const quintptr from = line.left(dash).toULongLong(&ok, 16);
            const quintptr to = line.mid(dash + 1, blank - dash - 1).toULongLong(&ok2, 16);
            if (ok && ok2) inside = from <= at && at < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8);
        }
    }
    return {};
}

bool adviceTaken(const QByteArray& flags) {
    return flags.split(' ').contains("hg");
}

}  // namespace

TEST(LargeBlocks, HugePagesAreAskedForLargeMappedBlocksOnly) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer brings an allocator of its own";
#endif
    QFile thp(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!thp.open(QIODevice::ReadOnly) || thp.readAll().contains("[never]"))
        GTEST_SKIP() << "this kernel gives no huge pages";
    const stelvane::LargeBlocks mapped;
    auto* large = static_cast<char*>(allocate(16 << 20));
    stelvane::preferHugePages(large, 16 << 20);
    EXPECT_TRUE(adviceTaken(flagsOfMappingAt(large + (8 << 20))));
    // A small block lives in the heap, which must keep one mapping and no advice.
    auto* small = static_cast<char*>(allocate(256 << 10));
    stelvane::preferHugePages(small, 256 << 10);
    EXPECT_FALSE(adviceTaken(flagsOfMappingAt(small + (128 << 10))));
    std::free(small);
    std::free(large);
}
