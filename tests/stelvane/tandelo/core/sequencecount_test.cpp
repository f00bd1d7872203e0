// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's own count against MAFFT's countlen, which it stands in for:
// the same answer for every kind of text, and for a file cut short anywhere.
#include "stelvane/tandelo/core/sequencecount.h"
#include "support/coresupport.h"
#include "support/rownames.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    FileIO::open(path, "w")->writeBytes(bytes);
    return path;
}

void expectSameCount(const QString& path, const char* what) {
    MafftEngine engine;
    const CountLen theirs = engine.countlen(path, EngineStreams::standard());
    const CountLen ours = countSequencesIn(path);
    EXPECT_EQ(ours.sequences, theirs.sequences) << what;
    if (theirs.sequences == 0) return;  // countlen's lengths mean nothing then
    EXPECT_EQ(ours.longest, theirs.longest) << what;
    EXPECT_EQ(ours.shortest, theirs.shortest) << what;
}

struct CountRow {
    const char* name;
    QByteArray bytes;
};

class CountsAsCountlen : public ::testing::TestWithParam<CountRow> {};

}  // namespace

TEST_P(CountsAsCountlen, GivesTheSameAnswer) {
    QTemporaryDir dir;
    expectSameCount(writeFile(dir, "in.fa", GetParam().bytes), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountsAsCountlen,
    ::testing::Values(CountRow{"Plain", ">a\nACDE\n>b\nACDFG\n"},
                      CountRow{"GapsStopsAndDots", ">a\nAC-D*E.\n>b\nAC 12 x\n"},
                      CountRow{"WrappedLowerCase", ">a x y\nacgt\nacg\n>b\nACGTACGTAC\n"},
                      CountRow{"TextBeforeTheFirstHeader", "junk\nZZZZZ\n>a\nAC\n"},
                      CountRow{"EqualsAndParenthesesAreSequence", ">a\nAC\n=b\nACGTT\n(c\nA\n"},
                      CountRow{"EmptySequences", ">a x\n>b\nACG\n>c\n"},
                      CountRow{"NotAscii", ">a\nac\xc3\xa9gt\n"},
                      CountRow{"LoneCarriageReturns", ">a\rACDE\r>b\rAC\r"},
                      CountRow{"CarriageReturnLineFeeds", ">a\r\nACDE\r\n>b\r\nA\r\n"},
                      CountRow{"AHeaderLastWithoutLineFeed", ">a\nACDE\n>b"},
                      CountRow{"NoHeader", "ACDEFG\nACDE\n"}, CountRow{"Empty", ""}),
    RowName());

TEST(SequenceCount, AFileCutShortAnywhereCountsAsCountlenCountsWhatIsLeft) {
    // What a file truncated while it is read leaves: any prefix, a header cut
    // in its middle included (countlen itself loops for ever on that one
    // when it finds it on its second pass).
    const QByteArray family = ">first one\nMKVLA-AG\nLLA\n>second\nMKV\n>third\nMK.LAAGLLAW\n";
    QTemporaryDir dir;
    for (qsizetype cut = 0; cut <= family.size(); ++cut) {
        const QByteArray left = family.left(cut);
        expectSameCount(writeFile(dir, "cut.fa", left), left.constData());
    }
}

TEST(SequenceCount, RefusesNulBytesAndWhatCannotBeRead) {
    QTemporaryDir dir;
    EXPECT_THROW(countSequencesIn(writeFile(dir, "utf16.fa", QByteArray(">\0a\0\n\0", 6))),
                 ValueError);
    EXPECT_THROW(countSequencesIn("/dev/zero"), ValueError);  // at its first byte, not never
    EXPECT_THROW(countSequencesIn(dir.filePath("missing.fa")), FileError);
    EXPECT_THROW(countSequencesIn(dir.path()), FileError);
}
