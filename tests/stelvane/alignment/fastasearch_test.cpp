// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Finding motifs in FASTA text across line ends and, in alignments, gaps.
#include "stelvane/alignment/fastasearch.h"

#include <gtest/gtest.h>
#include <QString>

using namespace stelvane;

namespace {

// One search and the match it must give. The rows of the table below go through a single
// parameterized test, which searches the text from one offset and compares both ends of the match;
// a separate test covers calling a search off. Offsets count characters of the whole text, headers
// and line ends included, and `end` is one past the last character matched.
struct Case {
    const char* name;
    const char* text;
    const char* motif;
    FastaGaps gaps;
    qsizetype from;
    qsizetype first;  // -1: no match
    qsizetype end;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

constexpr auto Letters = FastaGaps::Letters;
constexpr auto Skipped = FastaGaps::Skipped;

// In AcrossALineEnd, K is at 4, L at 5, the line feed at 6 and V at 7, so the match runs from 4 to
// 8. In FromInsideAHeaderKnowsItsLine, the "kl" at offset 1 belongs to a header and must not join
// the v below it; the match is the next record's, at 9.
const Case cases[] = {
    {"PlainWithoutCase", ">a\nMKLVA\n", "klv", Letters, 0, 4, 7},
    {"AcrossALineEnd", ">a\nMKL\nVAA\n", "KLV", Letters, 0, 4, 8},
    {"AcrossABlankLine", ">a\nKL\n\nV\n", "KLV", Letters, 0, 3, 8},
    {"NeverIntoTheNextRecord", ">a\nMKL\n>b\nVAA\n", "KLV", Letters, 0, -1, -1},
    {"NeverFromAHeaderIntoItsRecord", ">ak\nLV\n", "KLV", Letters, 0, -1, -1},
    {"HeaderAsWritten", ">sp-1 x\nAC\n", "SP-1", Skipped, 0, 1, 5},
    {"LinesOfRawTextJoin", "MKL\nVAA", "LV", Letters, 0, 2, 5},
    {"GapsAreLettersInInput", ">a\nA-C\n", "a-c", Letters, 0, 3, 6},
    {"GapsAreNotSkippedInInput", ">a\nK-LV\n", "KLV", Letters, 0, -1, -1},
    {"GapsAndLineEndsSkippedInAlignment", ">a\nK-L\n--.V\n", "KLV", Skipped, 0, 3, 11},
    {"MotifGapsIgnoredInAlignment", ">a\nKLV\n", "K-L-V", Skipped, 0, 3, 6},
    {"MatchStartsAtALetter", ">a\n--KL\n", "KL", Skipped, 0, 5, 7},
    {"GapsOnlyMotifAsWritten", ">a\nA--C\n", "--", Skipped, 0, 4, 6},
    {"FromAfterTheFirstMatch", ">a\nKLV\n>b\nK\nLV\n", "KLV", Letters, 4, 10, 14},
    {"FromInsideARecordKnowsItsLine", ">a\nAK\nLV\n", "KLV", Letters, 4, 4, 8},
    {"FromInsideAHeaderKnowsItsLine", ">kl\nv\n>b\nKLV\n", "KLV", Letters, 1, 9, 12},
    {"WrapsRoundOnce", ">a\nKLV\n>b\nAAA\n", "KLV", Letters, 6, 3, 6},
    {"TheOnlyMatchIsFoundAgainFromAfterIt", ">a\nKLV\n", "KLV", Letters, 6, 3, 6},
    {"FromPastTheEnd", ">a\nKLV\n", "KLV", Letters, 99, 3, 6},
    {"NothingInAnEmptyText", "", "KLV", Letters, 0, -1, -1},
    {"NothingForAnEmptyMotif", ">a\nKLV\n", "", Letters, 0, -1, -1},
    {"AMotifLongerThanTheText", ">a\nKL", "KLVA", Letters, 0, -1, -1},
};

class FastaSearch : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(FastaSearch, FindsWhereAReaderWould) {
    const Case& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const TextMatch match = findInFasta(text, QString::fromUtf8(c.motif), c.from, c.gaps);
    EXPECT_EQ(match.first, c.first);
    EXPECT_EQ(match.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(Cases, FastaSearch, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stop function says no once and yes from its second call on, so the search has to ask again
// during the long run of A, before it reports the motif. When the answer stays no, the match is
// found at 3 + 200000 = 200003.
TEST(FastaSearchStop, GivesUpWhenAsked) {
    const QString text = QStringLiteral(">a\n") + QString(200000, u'A') + QStringLiteral("KLV\n");
    int asked = 0;
    EXPECT_TRUE(findInFasta(text, u"KLV", 0, FastaGaps::Letters, [&asked] {
                    return ++asked > 1;
                }).first < 0);
    EXPECT_GT(asked, 1);
    EXPECT_EQ(findInFasta(text, u"KLV", 0, FastaGaps::Letters, [] { return false; }).first, 200003);
}
