// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Clustal and PHYLIP are written without MAFFT's f2cl, yet must keep its bytes:
// our writers against the `mafft` command's --clustalout and --phylipout for
// several methods, and against f2cl itself on alignments made to reach its
// corners (names, counts, widths, the conservation groups).
#include "stelvane/tandelo/core/engineerror.h"
#include "stelvane/tandelo/core/formats/f2cl.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "support/coresupport.h"

#include <gtest/gtest.h>
#include <random>

using namespace testing_support;
using namespace stelvane::tandelo::formats;

namespace {

// One run of the `mafft` command. The options go to it unchanged, while the method name goes to
// our Clustal writer alone, so it has to match what the command itself prints in its header for
// those options; otherwise the byte comparison fails on that line.
struct MethodCase {
    const char* name;
    const char* input;
    QStringList options;
    const char* method;  // as the Clustal header names it
};

class LikeMafftCommand : public ::testing::TestWithParam<MethodCase> {};

// The command runs three times for a case: first with no layout flag, for the aligned text that
// feeds both of our writers, then once for each layout. The comparison therefore counts on MAFFT
// giving the same alignment whenever it is run again with the same options and input.
TEST_P(LikeMafftCommand, ClustalAndPhylipKeepItsBytes) {
    const MethodCase& c = GetParam();
    const QString input = dataFile(c.input);
    const QByteArray alignment = mafftCommand(c.options, input);
    // The method name is passed here because the Clustal header carries it; the PHYLIP call below
    // leaves it out.
    EXPECT_EQ(formatAlignment(Format::Clustal, alignment, c.method),
              mafftCommand(c.options + QStringList{"--clustalout"}, input));
    EXPECT_EQ(formatAlignment(Format::Phylip, alignment),
              mafftCommand(c.options + QStringList{"--phylipout"}, input));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, LikeMafftCommand,
    ::testing::Values(MethodCase{"ProteinFftns1", "sh3-4.fa", kFftns1, "FFT-NS-1"},
                      MethodCase{"DnaGinsi", "dna-6-mixedcase.fa", kGinsi, "G-INS-i"},
                      MethodCase{"LongNamesEinsi",
                                 "sh3-12-longnames.fa",
                                 {"--genafpair", "--maxiterate", "1000"},
                                 "E-INS-i"},
                      MethodCase{"LongNamesFftnsi",
                                 "sh3-12-longnames.fa",
                                 {"--retree", "2", "--maxiterate", "2"},
                                 "FFT-NS-i"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both writers and f2cl on the same text.
void expectLikeF2cl(const QByteArray& alignment) {
    // "L-INS-i" is a label here, as no alignment is computed: the writer and f2cl's -c must get
    // the same one for their headers to agree. A failure prints at most the first 2000 bytes of
    // the input, since some cases run to more than a thousand rows.
    EXPECT_EQ(formatAlignment(Format::Clustal, alignment, "L-INS-i"),
              runF2cl(alignment, {"-n", "-1", "-c", "L-INS-i", "-N"}))
        << alignment.left(2000).constData();
    // The PHYLIP call takes no method name on either side, so nothing has to be kept in step here.
    EXPECT_EQ(formatAlignment(Format::Phylip, alignment), runF2cl(alignment, {"-n", "-1", "-y"}))
        << alignment.left(2000).constData();
}

// Rows differ by name alone: a count of 1234 with the prefix "r" gives r0 to r1233, so the row
// number grows from one digit to four while each column stays uniform.
QByteArray rows(int count, const QByteArray& prefix, const QByteArray& residues) {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += ">" + prefix + QByteArray::number(i) + "\n" + residues + "\n";
    return text;
}

// Many rows in MAFFT's lines of 60: the first row's gaps settle the first 64
// columns early, and only the last row tells the columns after them apart.
QByteArray gappedStartAmongManyRows() {
    QByteArray text;
    for (int i = 0; i < 150; ++i) {
        // Each row has 64 + 126 = 190 columns. Row 0 puts a gap in each of the first 64, and the
        // tail is 'A' in rows 0 to 148 but 'S' in row 149, so a writer that stopped looking before
        // the last row would take the tail for identical.
        QByteArray row = (i == 0 ? QByteArray(64, '-') : QByteArray(64, 'K')) +
                         QByteArray(126, i == 149 ? 'S' : 'A');
        // The comma keeps both assignments under the `if`. In the last row column 100 becomes 'W',
        // a different mismatch from the 'S' around it, and column 64 returns to 'A', so the first
        // column after the gaps is the same in all rows.
        if (i == 149) row[100] = 'W', row[64] = 'A';
        text += ">r" + QByteArray::number(i) + '\n';
        // The 190 columns are cut into lines of 60, 60, 60 and 10, so the change at column 64
        // falls inside the second line and not at a line's start.
        for (qsizetype at = 0; at < row.size(); at += 60) text += row.mid(at, 60) + '\n';
    }
    return text;
}

// The alignment is the text handed over as it stands, so a case may hold ragged rows, stray blanks
// or no rows; the expected result is not stored but comes from f2cl during the test.
struct CornerCase {
    const char* name;
    QByteArray alignment;
};

class LikeF2cl : public ::testing::TestWithParam<CornerCase> {};

TEST_P(LikeF2cl, AtItsCorners) {
    expectLikeF2cl(GetParam().alignment);
}

// The last two cases sit on either side of a threshold by swapping one 'A' for an 'L': 76 to 24
// against 75 to 25 in the first 100 columns. Those columns are identical in both rows, so only the
// four of the tail, U/T, T/U, A/G and G/A, can show which conservation groups were applied. Change
// the counts and the pair no longer brackets three quarters.
INSTANTIATE_TEST_SUITE_P(
    Corners, LikeF2cl,
    ::testing::Values(
        CornerCase{"NamesWithBlanksAndTabs",
                   ">  lead blanks\nAC-G\n>\ttab\tfirst\nACGG\n>a b\tc\nAC-T\n"},
        CornerCase{"NamesCutAt10And15",
                   ">abcdefghi\nMK\n>bcdefghijk\nMK\n>cdefghijklm\nMK\n>defghijklmnopqr\nMK\n"
                   ">efghijklmnopqrst_2\nMK\n"},
        CornerCase{"HeaderLongerThanF2clKeeps",
                   ">" + QByteArray(250, ' ') + "abcdefghij\nMKV\n>x\nMKV\n"},
        CornerCase{"EmptyAndUtf8Names", ">\nMKV\n>caf\xc3\xa9_\xc3\xa9t\xc3\xa9_12345\nMKV\n"},
        CornerCase{"MoreThan999Rows", rows(1234, "r", "MKV-LAAGGHHW")},
        CornerCase{"GappedStartAmongManyRows", gappedStartAmongManyRows()},
        CornerCase{"WidthsAround60And50",
                   ">a\n" + QByteArray(60, 'A') + "\n>b\n" + QByteArray(60, 'L') + "\n>c\n" +
                       QByteArray(120, 'K') + "\n>d\n" + QByteArray(50, 'W') + "\n"},
        CornerCase{"RaggedRowsGetBlanks", ">a\nMKVLA\n>b\nMKV\n>c\n\n>d\nMKVLAGG\n"},
        CornerCase{"WrappedRowsAndStrayBlanks", ">a\nMK V\nLA\r\n>b\n  MKVLA\n\n>c\nMKV\nLA  \n"},
        CornerCase{"LinesOfOddLengths", ">a\nMKV\nLAGG\nA\n>b\nMKVLAGGA\n>c\nMKVL\nAGGA\n\n"},
        CornerCase{"NoLineFeedAtTheEnd", ">a\nMKVL\nAG\n>b\nMKVL\nAG"},
        CornerCase{"TextBeforeTheFirstRow", "some words\n\n>a\nMKV\n>b\nMKL\n"},
        CornerCase{"NoRowsAtAll", ""}, CornerCase{"NoColumns", ">a\n>b\n"},
        CornerCase{"LowerCaseAndUnusualLetters",
                   ">a\nmkvXBZJ*.U0\xff\xe9\n>b\nMKVXBZJ*.u0\xff\xe9\n>c\nmKvxbzj*.U0\xff\xe9\n"},
        CornerCase{
            "ProteinGroups",
            ">a\nSNNNQMMHFCAASSSSNNFH\n>b\nTEHDHIIYYSTAGTTGDEVF\n>c\nAQQEKLLHWASGNPANEQLY\n"},
        CornerCase{"DnaGroupsWithU", ">a\nATCTCUAGNn\n>b\nGCTUTuGANn\n>c\nACTTCtAGNN\n"},
        CornerCase{"JustOverThreeQuartersNucleotides",
                   ">a\n" + QByteArray(76, 'A') + QByteArray(24, 'L') + "UTAG\n>b\n" +
                       QByteArray(76, 'A') + QByteArray(24, 'L') + "TUGA\n"},
        CornerCase{"ThreeQuartersIsProtein", ">a\n" + QByteArray(75, 'A') + QByteArray(25, 'L') +
                                                 "UTAG\n>b\n" + QByteArray(75, 'A') +
                                                 QByteArray(25, 'L') + "TUGA\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A row f2cl stops at ('=' inside it) is left to f2cl, which says it failed.
TEST(LikeF2clOnOddText, LeavesItToF2cl) {
    // Without the '=' both rows would be four columns long, so the sign is the one oddity in the
    // text.
    const QByteArray odd = ">a\nMK=V\n>b\nMKLV\n";
    EXPECT_THROW(formatAlignment(Format::Clustal, odd, "FFT-NS-2"), EngineError);
    EXPECT_THROW(formatAlignment(Format::Phylip, odd), EngineError);
}

// Bytes that f2cl reads its own way, anywhere in the text: left to f2cl, our
// writers give what it gives, or fail as it fails.
TEST(LikeF2clOnOddText, GivesWhatF2clGives) {
    // A run of 37 residues puts the '<' or '>' deep inside a line, where a check of the line's
    // start would not meet it.
    const QByteArray row(37, 'M');
    // The texts with NUL bytes are built with an explicit length, because a QByteArray made from
    // the bare literal ends at the first NUL; the one that begins with NUL would be empty.
    for (const QByteArray& odd :
         {">a\n" + row + "<K\n>b\n" + row + "LV\n", ">a\n" + row + "\n>b\n" + row + ">V\n",
          QByteArray(">a\nMK>LV\n>b\nMKLV\n"), QByteArray("\0\n>a\nMK\n>b\nML\n", 14),
          QByteArray(">a\0x\nMK\n>b\nML\n", 15), QByteArray(">a\nMK\n>b\nM\0\n", 13)}) {
        // The trace is in hex because the text may hold NUL bytes, which do not print.
        SCOPED_TRACE(odd.toHex().toStdString());
        // The name after -c must equal the one given to our writer below. The PHYLIP arguments
        // hold no name though the writer still gets one, so the test also expects that name to
        // leave PHYLIP output unchanged.
        for (const auto& [format, arguments] :
             {std::pair{Format::Clustal, QStringList{"-n", "-1", "-c", "FFT-NS-2", "-N"}},
              std::pair{Format::Phylip, QStringList{"-n", "-1", "-y"}}}) {
            QByteArray expected;
            // The `try` holds the f2cl run alone. Where f2cl succeeds, our writer is called
            // outside it, so an EngineError from the writer fails the test instead of passing for
            // an agreed failure.
            try {
                expected = runF2cl(odd, arguments);
            } catch (const EngineError&) {
                EXPECT_THROW(formatAlignment(format, odd, "FFT-NS-2"), EngineError);
                continue;
            }
            EXPECT_EQ(formatAlignment(format, odd, "FFT-NS-2"), expected);
        }
    }
}

// Columns drawn from small pools, so that every group and its near misses show up.
TEST(LikeF2clOnRandomColumns, ProteinAndNucleotides) {
    // The seed is fixed and the draws use `%` on the generator's raw output, which the C++
    // standard defines, so the rounds are the same on each platform; the standard distributions
    // would not promise that.
    std::mt19937 random(23);
    const std::vector<QByteArray> pools{"STA",  "NEQK",   "NHQKR",  "MILVF", "HYFW",
                                        "CSAG", "STNKPA", "SGNDEQ", "A",     "Ww",
                                        "ACGT", "AG",     "CTU",    "TU",    "X-"};
    for (int round = 0; round < 60; ++round) {
        // This gives 2 to 6 rows of 1 to 130 columns, so a round may fit in part of one output
        // line or need several.
        const int count = 2 + int(random() % 5), width = 1 + int(random() % 130);
        std::vector<QByteArray> residues(static_cast<size_t>(count));
        const bool dna = round % 2;
        for (int column = 0; column < width; ++column) {
            // Odd rounds draw from pools 10 to 13, which hold nucleotide letters alone; even
            // rounds draw from all 15. A pool inserted before "ACGT" would shift those indices and
            // put other letters into the nucleotide rounds.
            const QByteArray& pool =
                dna ? pools[10 + random() % 4] : pools[random() % pools.size()];
            // All the rows take their residue for this column from one pool, which is what makes a
            // whole conservation group likely; a pool per row would seldom give one.
            for (QByteArray& row : residues) row += pool[int(random() % pool.size())];
        }
        QByteArray alignment;
        for (int i = 0; i < count; ++i)
            alignment += ">s" + QByteArray::number(i) + "\n" + residues[size_t(i)] + "\n";
        // The generator's state carries over from round to round, so a failing round is reached
        // again by running the ones before it too.
        SCOPED_TRACE(round);
        expectLikeF2cl(alignment);
    }
}

}  // namespace
