// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/runsettings.h"

#include "stelvane/common/errors.h"

#include <gtest/gtest.h>

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

// A setting is a member: a misspelt one is no member, and writing it does not compile.
template <class S>
concept WritesIterat = requires(S s) {
    s.iterat = 16;
};
template <class S>
concept WritesIterate = requires(S s) {
    s.iterate = 16;
};
// Shows that the check can succeed at all. Without it the assertion below would also hold if the
// concept's form were wrong for every name.
static_assert(WritesIterate<RunSettings>);
static_assert(!WritesIterat<RunSettings>);

// Starts from fresh defaults, so whatever the method's rule does not set keeps its default value.
RunSettings with(const char* key) {
    RunSettings s;
    s.method = findMethod(QString::fromLatin1(key));
    s.applyMethod();
    return s;
}

}  // namespace

TEST(RunSettings, DefaultsAreMafftsDriverScriptsAndTheMethodIsAuto) {
    const RunSettings v;
    EXPECT_TRUE(v.method->isAuto());
    EXPECT_EQ(v.distance, Distance::Ktuples);
    EXPECT_EQ(v.weighti, 2.7);
    EXPECT_EQ(v.gop, "1.53");
    EXPECT_EQ(v.sbstmodel, " -b 62 ");
    EXPECT_EQ(v.seqtype, "  ");
    EXPECT_EQ(v.anchoropt, "");
    EXPECT_TRUE(v.usenaivepairscore.isEmpty());
    EXPECT_EQ(v.cycle, 2);
    EXPECT_EQ(v.numthreads, 0);  // as in MAFFT's script; the analysis sets its own
    EXPECT_EQ(v.additions, AddedSequences{});
    // std::get throws if the variant holds anything but a path, so this also checks the kind.
    EXPECT_EQ(std::get<QString>(v.progressfile), "/dev/stderr");
}

TEST(RunSettings, StrategyRuleSetsOnlyItsVariablesAndNeverRestores) {
    const RunSettings defaults;
    RunSettings automatic = with("auto");
    // Both sides get the same method, so the comparison rests on the other members: applying auto
    // changed none of them.
    automatic.method = defaults.method;
    EXPECT_EQ(automatic, defaults);

    RunSettings v = with("ginsi");
    EXPECT_EQ(v.fft, 1);
    EXPECT_EQ(v.cycle, 1);
    EXPECT_EQ(v.iterate, 1000);
    EXPECT_EQ(v.distance, Distance::Global);
    // Going from ginsi to fftns1 on the same object moves the distance from Global to Ktuples but
    // leaves iterate at 1000, although a fresh fftns1 has 0, as checked further down. Whoever
    // needs a method's plain settings must start from a new RunSettings.
    v.method = findMethod("fftns1");
    v.applyMethod();
    EXPECT_EQ(v.iterate, 1000);
    EXPECT_EQ(v.distance, Distance::Ktuples);
    v.method = findMethod("ginsi");
    v.applyMethod();
    v.method = findMethod("auto");
    v.applyMethod();
    EXPECT_EQ(v.distance, Distance::Global);
    EXPECT_EQ(v.iterate, 1000);

    EXPECT_EQ(with("fftns1").iterate, 0);
    // Every method's distance reaches the driver.
    for (const Method& method : methods()) {
        // Auto sets no distance, as shown above by the Global that ginsi left behind.
        if (method.isAuto()) continue;
        EXPECT_EQ(with(method.key.toLatin1().constData()).distance, method.distance);
    }
}

TEST(RunSettings, TravelsWholeButAnOpenProgressStreamArrivesAsNothing) {
    RunSettings v = with("ginsi");
    v.localparam = "-l 2.7";
    // Differs from the default of 2.7, so a value lost on the way would show in the comparison.
    v.weighti = 0.5;
    v.additions = {"add.fa", true, true, true};
    const RunSettings back = RunSettings::fromVariant(v.toVariant());
    EXPECT_EQ(back, v);
    EXPECT_EQ(back.method->key, "ginsi");
    EXPECT_EQ(std::get<QString>(back.progressfile), "/dev/stderr");
    v.progressfile = std::monostate{};
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        RunSettings::fromVariant(v.toVariant()).progressfile));
}

// What arrives from elsewhere is refused with the name it gives, never kept as a new setting.
TEST(RunSettings, ACopyWithAnUnknownNameMethodOrDistanceIsRefusedWithIt) {
    struct Row {
        const char* key;
        QVariant value;
        const char* message;
    };
    const Row rows[] = {
        {"iterat", 16, "No run setting is named 'iterat'"},
        {"method", "fast", "Unknown method 'fast' for the run setting 'method'"},
        {"distance", "near", "Unknown distance 'near' for the run setting 'distance'"},
    };
    for (const Row& row : rows) {
        QVariantMap data = RunSettings().toVariant();
        // The map is otherwise complete and valid. insert() adds the unknown "iterat" but replaces
        // the value of "method" or "distance", so each row has one thing wrong.
        data.insert(row.key, row.value);
        try {
            RunSettings::fromVariant(data);
            // Reached only if nothing was thrown. An exception of another type leaves the test and
            // fails it as well.
            ADD_FAILURE() << row.key;
        } catch (const ValueError& e) {
            EXPECT_EQ(e.message(), row.message);
        }
    }
}
