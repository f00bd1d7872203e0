// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/mafftvars.h"

#include <gtest/gtest.h>

using namespace stelvane::tandelo;

TEST(MafftVars, DefaultsHaveTheirKinds) {
    const MafftVars v;
    EXPECT_EQ(v.get("auto").typeId(), QMetaType::LongLong);
    EXPECT_EQ(v.get("weighti").typeId(), QMetaType::Double);
    EXPECT_EQ(v.text("gop"), "1.53");
    EXPECT_EQ(v.text("sbstmodel"), " -b 62 ");
    // Blanks are part of these values: sbstmodel keeps one on each side, seqtype is two blanks and
    // anchoropt has none, so a trimmed default would fail here.
    EXPECT_EQ(v.text("seqtype"), "  ");
    EXPECT_EQ(v.text("anchoropt"), "");
    // A variable without a value reads as an invalid QVariant, which is not the same as the empty
    // text of anchoropt.
    EXPECT_FALSE(v.get("usenaivepairscore").isValid());
    EXPECT_EQ(v.integer("cycle"), 2);
    EXPECT_EQ(v.integer("numthreads"), 0);  // as in MAFFT's script; the analysis sets its own
    EXPECT_EQ(std::get<QString>(v.progressfile), "/dev/stderr");
}

TEST(MafftVars, StrategyRuleSetsOnlyItsVariablesAndNeverRestores) {
    const MafftVars defaults;
    MafftVars automatic("auto");
    EXPECT_EQ(automatic.integer("auto"), 1);
    automatic.set("auto", 0);
    EXPECT_EQ(automatic, defaults);

    MafftVars v("ginsi");
    EXPECT_EQ(v.integer("auto"), 0);
    EXPECT_EQ(v.integer("fft"), 1);
    EXPECT_EQ(v.integer("cycle"), 1);
    EXPECT_EQ(v.integer("iterate"), 1000);
    EXPECT_EQ(v.text("distance"), "global");
    // A rule is laid over the current state. fftns1 writes distance but not iterate, so ginsi's
    // 1000 stays, while a fresh fftns1 below has 0.
    v.update_from_params("fftns1");
    EXPECT_EQ(v.integer("iterate"), 1000);
    EXPECT_EQ(v.text("distance"), "ktuples");
    v.update_from_params("ginsi");
    v.update_from_params("auto");
    EXPECT_EQ(v.text("distance"), "global");
    EXPECT_EQ(v.integer("iterate"), 1000);

    MafftVars f("fftns1");
    EXPECT_EQ(f.integer("iterate"), 0);
    const MafftVars before = f;
    // A name without a rule is ignored here: nothing is thrown and no variable changes.
    f.update_from_params("fast");
    EXPECT_EQ(f, before);
}

TEST(MafftVars, TravelsWholeButAnOpenProgressStreamArrivesAsNothing) {
    MafftVars v("ginsi");
    v.set("localparam", "-l 2.7");
    const MafftVars back = MafftVars::fromVariant(v.toVariant());
    EXPECT_EQ(back, v);
    EXPECT_EQ(back.get("weighti").typeId(), QMetaType::Double);
    EXPECT_EQ(std::get<QString>(back.progressfile), "/dev/stderr");
    // The empty state must come back as itself, not as the default "/dev/stderr" that a newly
    // built object holds.
    v.progressfile = std::monostate{};
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(MafftVars::fromVariant(v.toVariant()).progressfile));
}
