// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The gappy columns that trimming removes: a gap share strictly above the
// fraction, '-' and '.' counted as gaps and nothing else, rows whole or in
// pieces alike; the fraction a user types.
#include "stelvane/alignment/gappycolumns.h"
#include "support/rownames.h"

#include <gtest/gtest.h>
#include <QList>

using namespace stelvane;

namespace {

// The read API the alignment model gives, over rows written out.
struct ColumnRows {
    QList<QByteArray> rows;
    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return rows.isEmpty() ? 0 : int(rows.first().size()); }
    QByteArrayView row(int r) const { return rows[r]; }
};

struct GappyCase {
    const char* name;
    QList<QByteArray> rows;
    double fraction;
    std::vector<qsizetype> gone;
};

class Gappy : public ::testing::TestWithParam<GappyCase> {};

const GappyCase kGappyCases[] = {
    // Column shares: 0, 1/4, 2/4, 3/4, 4/4.
    {"ZeroTakesEveryColumnWithAGap", {"AAAAA", "AAAA-", "AAA--", "AA---"}, 0, {2, 3, 4}},
    {"AShareEqualToTheFractionStays", {"AAA-A", "AA--A", "A---A", "A---A"}, 0.5, {2, 3}},
    {"JustUnderOneTakesGapsAlone", {"A-A-", "A-AA", "--AA", "A-A-"}, 0.999999, {1}},
    {"OneTakesNothing", {"----", "----"}, 1, {}},
    {"DotsAreGapsOtherSignsAreNot", {"..~*X", "-.~*X"}, 0.5, {0, 1}},
    {"ASingleRow", {"AC-G."}, 0.3, {2, 4}},
};

}  // namespace

TEST_P(Gappy, AreTheColumnsAboveTheFraction) {
    const GappyCase& c = GetParam();
    EXPECT_EQ(gappyColumns(ColumnRows{c.rows}, c.fraction), c.gone);
    // The same counted from pieces of rows, as rows wrapped in lines give them.
    GapCounts counts(c.rows.first().size(), c.rows.size());
    for (const QByteArray& row : c.rows)
        for (qsizetype at = 0; at < row.size(); at += 2) counts.add(row.mid(at, 2), at);
    EXPECT_EQ(counts.above(c.fraction), c.gone);
}

INSTANTIATE_TEST_SUITE_P(Cases, Gappy, ::testing::ValuesIn(kGappyCases), RowName());

// A product of the fraction and the row count falls just below a whole number
// (0.29 * 100 is 28.999...), where 29 gaps of 100 would count as above 0.29.
TEST(GappyColumns, CompareSharesOfDecimalFractionsExactly) {
    for (const int gaps : {29, 57, 70}) {
        ColumnRows rows;
        for (int r = 0; r < 100; ++r) rows.rows << (r < gaps ? "-A" : "AA");
        SCOPED_TRACE(gaps);
        EXPECT_TRUE(gappyColumns(rows, gaps / 100.0).empty());
        EXPECT_EQ(gappyColumns(rows, (gaps - 1) / 100.0), std::vector<qsizetype>{0});
    }
}

TEST(GappyColumns, TakeOnlyAFractionFromZeroToOne) {
    EXPECT_EQ(gapShareLimit("0.5"), 0.5);
    EXPECT_EQ(gapShareLimit("0"), 0.0);
    EXPECT_EQ(gapShareLimit("1"), 1.0);
    EXPECT_EQ(gapShareLimit(" .25 "), 0.25);
    for (const char* refused : {"", "half", "1.01", "-0.1", "nan", "inf", "0.5x"})
        EXPECT_FALSE(gapShareLimit(refused)) << refused;
}
