// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Finding motifs as the sequences read, across the alignment's gaps.
#include "stelvane/alignment/motifsearch.h"

#include <gtest/gtest.h>

using namespace stelvane;

namespace {

const auto model = [] {
    return AlignmentModel::fromBytes(">a\nK-L--VAKLV\n>b\n--kl-v----\n>c\nAAAAAAAAAA\n");
};

}  // namespace

TEST(MotifSearch, MatchesAcrossGapsWithoutCase) {
    const auto m = model();
    const MotifMatch first = findMotif(*m, "klv", {0, 0});
    EXPECT_EQ(first.row, 0);
    EXPECT_EQ(first.first, 0);
    EXPECT_EQ(first.last, 5);
    const MotifMatch second = findMotif(*m, "KLV", first.next());
    EXPECT_EQ(second.row, 0);
    EXPECT_EQ(second.first, 7);
    EXPECT_EQ(second.last, 9);
    const MotifMatch third = findMotif(*m, "K-LV", second.next());  // the motif's gaps ignored
    EXPECT_EQ(third.row, 1);
    EXPECT_EQ(third.first, 2);
    EXPECT_EQ(third.last, 5);
}

TEST(MotifSearch, WrapsRoundToTheFirstRowAndFindsNothingWhenThereIsNothing) {
    const auto m = model();
    const MotifMatch wrapped = findMotif(*m, "KLV", {2, 5});
    EXPECT_EQ(wrapped.row, 0);
    EXPECT_EQ(wrapped.first, 0);
    // A lone match is found again from just after it.
    EXPECT_EQ(findMotif(*m, "AAAAAAAAAA", {2, 1}).row, 2);
    EXPECT_FALSE(findMotif(*m, "W", {0, 0}));
    EXPECT_FALSE(findMotif(*m, "--", {0, 0}));
    // Row a's second KLV has nothing after it: the search goes on to its first.
    EXPECT_EQ(findMotif(*m, "KLVA", {0, 1}).first, 0);

    std::atomic<bool> stop{true};
    EXPECT_FALSE(findMotif(*m, "KLV", {0, 0}, &stop));
}

// Names are read before their rows' cells, a part of a name is enough, and the
// search goes round the rows back to a lone name.
TEST(MotifSearch, FindTextReadsEachNameBeforeItsCells) {
    const auto m = AlignmentModel::fromBytes(
        ">sp|P0CG48|EF1A_ARATH elongation\nKLV--\n>N6XCT8 KLV\nA-KLV\n>c\nAAAA-\n");
    ASSERT_TRUE(m->isAligned()) << m->problem().toStdString();
    const MotifMatch name = findText(*m, "ef1a_arath", {0, -1});
    EXPECT_TRUE(name.name);
    EXPECT_EQ(name.row, 0);
    EXPECT_EQ(name.first, 0);
    EXPECT_EQ(name.last, 4);  // the whole row
    const MotifMatch cells = findText(*m, "klv", name.next());
    EXPECT_FALSE(cells.name);
    EXPECT_EQ(cells.row, 0);
    EXPECT_EQ(cells.first, 0);
    const MotifMatch second = findText(*m, "klv", cells.next());
    EXPECT_TRUE(second.name);  // row 2's name says KLV before its cells do
    EXPECT_EQ(second.row, 1);
    EXPECT_EQ(findText(*m, "klv", second.next()).first, 2);
    // From the cells of the only named row, round the others and back to its name.
    EXPECT_TRUE(findText(*m, "N6XCT8", {1, 3}).name);
    EXPECT_EQ(findText(*m, "N6XCT8", {1, 3}).row, 1);
    EXPECT_FALSE(findText(*m, "Q9XYZ1", {0, -1}));
    EXPECT_FALSE(findText(*m, "  ", {0, -1}));
}
