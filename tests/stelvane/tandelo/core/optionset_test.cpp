// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/optionset.h"

#include "stelvane/common/errors.h"

#include <gtest/gtest.h>

#include "support/rownames.h"

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

// expected is the text describe() gives: each option in order, its value in quotes, a flag without
// one.
struct ConversionRow {
    const char* name;
    QStringList strings;
    QString expected;
};

class OptionConversion : public ::testing::TestWithParam<ConversionRow> {};

}  // namespace

TEST_P(OptionConversion, FindsOptionsAsMafftsDriverWritesThem) {
    EXPECT_EQ(describe(convertOptions(GetParam().strings)), GetParam().expected);
}

// A value may follow its letter directly and ends at a blank or dash. In "-b62-x --q -1 -Q", b
// takes 62, x and q have no value, -1 is passed over because a digit names no option, and Q is a
// flag. A plus sign does count as a name, a caret does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionConversion,
    ::testing::Values(
        ConversionRow{"AValueBetweenBlanks", {" -b 62 "}, "-b '62'"},
        ConversionRow{"AFlagBetweenBlanks", {" -F "}, "-F"},
        ConversionRow{"TwoFlags", {"-t -T"}, "-t -T"},
        ConversionRow{"ARealValue", {"-l 2.7"}, "-l '2.7'"},
        ConversionRow{"ARealValueBetweenBlanks", {" -X 0.1 "}, "-X '0.1'"},
        ConversionRow{"APlusOption", {"-+ 16"}, "-+ '16'"},
        ConversionRow{"AFlagAlone", {"-y"}, "-y"}, ConversionRow{"NoLetter", {"-^"}, ""},
        ConversionRow{"OnlyBlanks", {" ", "  ", ""}, ""}, ConversionRow{"NoStrings", {}, ""},
        // A negative value begins no match of its own.
        ConversionRow{"ANegativeValue", {"-f -1.53"}, "-f"},
        ConversionRow{"AValueStopsAtADash", {"-C 0-0"}, "-C '0'"},
        ConversionRow{"RunTogether", {"-b62-x --q -1 -Q"}, "-b '62' -x -q -Q"},
        ConversionRow{"SeveralStrings", {" -b 62 ", " -F ", "-l 2.7"}, "-b '62' -F -l '2.7'"},
        // A later empty value leaves no value, in the first place.
        ConversionRow{"ALaterEmptyValue", {"-b 62 -F", "-b "}, "-b -F"}),
    RowName());

TEST(OptionSet, ArgumentsKeepOrderAndKindsAndMergeRefusesCollisions) {
    OptionSet set;
    // Adding C again replaces its 0 with 2 but keeps its place before A, and A, added without a
    // value, becomes a bare flag.
    set.add("i", "infile").add("C", 0).add("A").add("C", 2);
    EXPECT_EQ(set.arguments(), QStringList({"-i", "infile", "-C", "2", "-A"}));
    // The number is stored as a number and turned into text only by arguments().
    EXPECT_TRUE(std::holds_alternative<qlonglong>(*set.find("C")));
    // Unlike add, merge throws on a key already present, even a flag that would change nothing,
    // and the set keeps its keys as they were.
    EXPECT_THROW(set.merge(convertOptions({" -A "})), ValueError);
    EXPECT_EQ(set.keys(), QStringList({"i", "C", "A"}));
    set.merge(convertOptions({" -b 62 "}));
    EXPECT_EQ(set.keys(), QStringList({"i", "C", "A", "b"}));
}
