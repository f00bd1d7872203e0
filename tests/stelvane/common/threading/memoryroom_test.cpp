// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The memory room read from a made-up /proc and cgroup tree: the machine's available
// memory, the smallest room a group and its ancestors leave (v2, else v1's memory
// hierarchy), and this machine's own figures.
#include "stelvane/common/threading/memoryroom.h"
#include "support/rownames.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace stelvane;

namespace {

// Small trees of proc and cgroup files are written below a temporary root, and memoryRoomUnder()
// works out the room from them as if the root were "/". Each RoomCase row holds the files of one
// tree and the cgroup figure they should give; one parameterised test writes the files, reads the
// room and checks its fields together. The last test calls memoryRoom() on the real machine, where
// only the signs of the figures can be known beforehand.
constexpr qint64 kMiB = 1024 * 1024;

struct RoomCase {
    const char* name;
    QList<std::pair<const char*, const char*>> files;  // path under the root, content
    // The room expected from the cgroups in bytes, where 0 means that no limit was found.
    qint64 cgroup;
};

// The figures are in units of 1024 bytes, so 8000000 kB available must be reported as 8192000000
// bytes.
const char* const kMeminfo = "MemTotal:       24000000 kB\nMemAvailable:    8000000 kB\n";
const char* const kV2Mount = "41 31 0:38 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw\n";
// Here the memory controller has a v1 mount of its own, and a cgroup2 mount lies beside it under
// "unified". The v1 row puts no memory files below the second mount, so its figure can only come
// from the first.
const char* const kV1Mount =
    "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

class MemoryRoomTest : public ::testing::TestWithParam<RoomCase> {};

TEST_P(MemoryRoomTest, TheSmallestRoomOfTheGroupAndItsAncestors) {
    const RoomCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const auto& [path, content] : c.files) {
        const QString file = root.path() + "/" + path;
        QDir().mkpath(QFileInfo(file).path());
        // The file object ends with each turn of the loop, which closes it and writes out what it
        // buffered before memoryRoomUnder() reads the tree.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // The second argument stands in for the address space figure and must come back unchanged in
    // addressSpace.
    const MemoryRoom room = memoryRoomUnder(root.path(), 3 * kMiB);
    EXPECT_EQ(room.available, 8000000LL * 1024);
    EXPECT_EQ(room.cgroup, c.cgroup);
    EXPECT_EQ(room.addressSpace, 3 * kMiB);
    // A cgroup figure of 0 must not count as the smaller one, or a machine without limits would
    // seem to have no room at all. With a limit, 1000000000 against 8192000000 gives 1000000000.
    EXPECT_EQ(room.resident(), c.cgroup > 0 ? std::min(c.cgroup, room.available) : room.available);
}

// The expected rooms are limit less use: 1073741824 - 73741824 = 1000000000 in the group itself,
// 536870912 - 36870912 = 500000000 in the parent of a group set to "max", and 2147483648 -
// 147483648 = 2000000000 for v1. The huge limit at the top of the v1 tree has no usage file beside
// it and must not change the result.
INSTANTIATE_TEST_SUITE_P(
    Trees, MemoryRoomTest,
    ::testing::Values(RoomCase{"NoCgroup", {{"proc/meminfo", kMeminfo}}, 0},
                      RoomCase{"V2LimitLessUse",
                               {{"proc/meminfo", kMeminfo},
                                {"proc/self/cgroup", "0::/user/job\n"},
                                {"proc/self/mountinfo", kV2Mount},
                                {"sys/fs/cgroup/user/job/memory.max", "1073741824\n"},
                                {"sys/fs/cgroup/user/job/memory.current", "73741824\n"}},
                               1000000000},
                      RoomCase{"V2UnlimitedGroupUnderALimitedParent",
                               {{"proc/meminfo", kMeminfo},
                                {"proc/self/cgroup", "0::/user/job\n"},
                                {"proc/self/mountinfo", kV2Mount},
                                {"sys/fs/cgroup/user/job/memory.max", "max\n"},
                                {"sys/fs/cgroup/user/job/memory.current", "1000\n"},
                                {"sys/fs/cgroup/user/memory.max", "536870912\n"},
                                {"sys/fs/cgroup/user/memory.current", "36870912\n"}},
                               500000000},
                      RoomCase{"V2Unlimited",
                               {{"proc/meminfo", kMeminfo},
                                {"proc/self/cgroup", "0::/job\n"},
                                {"proc/self/mountinfo", kV2Mount},
                                {"sys/fs/cgroup/job/memory.max", "max\n"},
                                {"sys/fs/cgroup/job/memory.current", "1000\n"}},
                               0},
                      RoomCase{
                          "V1MemoryHierarchy",
                          {{"proc/meminfo", kMeminfo},
                           {"proc/self/cgroup", "4:memory:/batch/job\n0::/\n"},
                           {"proc/self/mountinfo", kV1Mount},
                           {"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
                           {"sys/fs/cgroup/memory/batch/job/memory.limit_in_bytes", "2147483648\n"},
                           {"sys/fs/cgroup/memory/batch/job/memory.usage_in_bytes", "147483648\n"}},
                          2000000000}),
    RowName());

// This machine's: something is known, and no room is negative.
TEST(MemoryRoom, ThisMachinesRoomIsKnown) {
    const MemoryRoom room = memoryRoom();
    EXPECT_GT(room.available, 0);
    EXPECT_GT(room.resident(), 0);
    // Zero is allowed here, since a machine without a cgroup limit reports just that.
    EXPECT_GE(room.cgroup, 0);
    EXPECT_GE(room.addressSpace, 0);
}

}  // namespace
