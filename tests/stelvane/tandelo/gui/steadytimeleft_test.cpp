// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The progress line's time left: estimates that grow faster than time passes
// say "estimating" until time has caught up with them.
#include "stelvane/tandelo/gui/steadytimeleft.h"

#include <gtest/gtest.h>

using namespace stelvane::tandelo;

namespace {

struct Look {
    double elapsed;
    std::optional<double> left;  // the reader's estimate
    const char* shown;
};

struct TimeLeftCase {
    const char* name;
    std::vector<Look> looks;
};

class TimeLeft : public ::testing::TestWithParam<TimeLeftCase> {};

const TimeLeftCase kCases[] = {
    {"FallingAsTimePasses",
     {{10, 400, "about 6 min 40 s left"}, {20, 390, "about 6 min 30 s left"}}},
    // The trial's PartTree run: 6 min 26 s, then 14 min.
    {"GrowingFasterThanTimeSaysEstimatingUntilTimeCatchesUp",
     {{100, 386, "about 6 min 26 s left"},
      {110, 840, "estimating"},
      {300, 700, "estimating"},
      {400, 600, "about 10 min left"},
      {410, 590, "about 9 min 50 s left"}}},
    {"GrowingWithinTheTimePassed",
     {{100, 60, "about 1 min 0 s left"}, {200, 100, "about 1 min 40 s left"}}},
    {"ComingDownEndsTheEstimating",
     {{100, 60, "about 1 min 0 s left"}, {101, 300, "estimating"}, {102, 50, "about 50 s left"}}},
    {"NothingToTell", {{5, std::nullopt, ""}}},
};

}  // namespace

TEST_P(TimeLeft, NeverGrowsFasterThanTimePassesWithoutSayingSo) {
    SteadyTimeLeft steady;
    for (const Look& look : GetParam().looks) {
        ProgressSnapshot now;
        now.elapsed = look.elapsed;
        now.secondsLeft = look.left;
        EXPECT_EQ(steady.text(now), QString::fromUtf8(look.shown)) << "at " << look.elapsed;
    }
}

INSTANTIATE_TEST_SUITE_P(RunProgress, TimeLeft, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
