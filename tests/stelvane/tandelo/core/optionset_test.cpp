// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/optionset.h"

#include "stelvane/common/errors.h"

#include <gtest/gtest.h>

using namespace stelvane;
using namespace stelvane::tandelo;

TEST(OptionConversion, FindsOptionsAsMafftsDriverWritesThem) {
    const struct {
        QStringList strings;
        QString expected;
    } cases[] = {
        {{" -b 62 "}, "-b '62'"},
        {{" -F "}, "-F"},
        {{"-t -T"}, "-t -T"},
        {{"-l 2.7"}, "-l '2.7'"},
        {{" -X 0.1 "}, "-X '0.1'"},
        {{"-+ 16"}, "-+ '16'"},
        {{"-y"}, "-y"},
        {{"-^"}, ""},
        {{" ", "  ", ""}, ""},
        {{}, ""},
        {{"-f -1.53"}, "-f"},    // a negative value begins no match of its own
        {{"-C 0-0"}, "-C '0'"},  // a value stops at "-"
        {{"-b62-x --q -1 -Q"}, "-b '62' -x -q -Q"},
        {{" -b 62 ", " -F ", "-l 2.7"}, "-b '62' -F -l '2.7'"},
        {{"-b 62 -F", "-b "}, "-b -F"},  // a later empty value leaves no value, in the first place
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(convertOptions(c.strings)), c.expected)
            << c.strings.join('|').toStdString();
}

TEST(OptionSet, ArgumentsKeepOrderAndKindsAndMergeRefusesCollisions) {
    OptionSet set;
    set.add("i", "infile").add("C", 0).add("A").add("C", 2);
    EXPECT_EQ(set.arguments(), QStringList({"-i", "infile", "-C", "2", "-A"}));
    EXPECT_TRUE(std::holds_alternative<qlonglong>(*set.find("C")));
    EXPECT_THROW(set.merge(convertOptions({" -A "})), ValueError);
    EXPECT_EQ(set.keys(), QStringList({"i", "C", "A"}));
    set.merge(convertOptions({" -b 62 "}));
    EXPECT_EQ(set.keys(), QStringList({"i", "C", "A", "b"}));
}
