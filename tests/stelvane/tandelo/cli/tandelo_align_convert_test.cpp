// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align --convert and --trim-gappy: any format read written in any
// format without MAFFT, gaps kept; an alignment's gappy columns removed, after
// a run or a conversion, with the count said; what cannot be written refused
// with its reason.
#include "stelvane/tandelo/cli/clifixture.h"
#include "support/rownames.h"

#include <fcntl.h>

using namespace testing_support;

namespace {

// Rows of 11 columns; column shares of gaps: 0 1/3 2/3 0 0 2/3 1 0 0 1/3 2/3.
const QByteArray kClustal =
    "CLUSTAL W (1.83) multiple sequence alignment\n\n"
    "seqA    MK-LV--A\nseqB    MKALV--A\nseqC    M--LVG-A\n        *  ** *\n\n"
    "seqA    CD-\nseqB    CDE\nseqC    C--\n        *\n";
// The same three rows as kClustal, with its two blocks of 8 and 3 columns joined to 11. The
// Clustal rows compare their output with these bytes, and other rows use them as input.
const QByteArray kRows = ">seqA\nMK-LV--ACD-\n>seqB\nMKALV--ACDE\n>seqC\nM--LVG-AC--\n";
// What a limit of 0.5 leaves: columns 3, 6, 7 and 11 have gap shares of 2/3, 2/3, 1 and 2/3 and
// go. Columns 2 and 10 stay at 1/3, so seqC keeps two gaps in its 7 columns.
const QByteArray kHalfTrimmed = ">seqA\nMKLVACD\n>seqB\nMKLVACD\n>seqC\nM-LVAC-\n";
// The second row is one residue short, so these rows form no alignment: FASTA takes them as they
// are, while NEXUS and trimming must refuse them.
const QByteArray kUnaligned = ">a\nMKVL\n>b\nMKV\n";

// One row of the conversion table. The input's name matters as well as its bytes: the same text is
// refused with a different message as in.fa and as in.txt.
struct ConvertCase {
    const char* name;
    QStringList args;  // before the input
    const char* inputName;
    QByteArray input;
    int code;
    QByteArray out;   // exactly, unless empty
    // Found anywhere in the text. Empty is a check too: standard error must then hold nothing at
    // all.
    QByteArray says;  // in standard error
};

class Convert : public Cli, public ::testing::WithParamInterface<ConvertCase> {};

const ConvertCase kConvertCases[] = {
    {"ClustalToFastaKeepsTheGaps",
     {"--convert"},
     "in.aln",
     kClustal,
     0,
     kRows,
     "Converted: Clustal to FASTA, 3 sequences\n"},
    {"TrimmingAConversion",
     {"--convert", "--trim-gappy", "0.5"},
     "in.aln",
     kClustal,
     0,
     kHalfTrimmed,
     "Gappy columns removed: 4 of 11 (gap share above 0.5)"},
    {"TrimmingColumnsOfGapsAlone",
     {"--convert", "--trim-gappy", "0.999"},
     "in.fa",
     kRows,
     0,
     ">seqA\nMK-LV-ACD-\n>seqB\nMKALV-ACDE\n>seqC\nM--LVGAC--\n",
     "Gappy columns removed: 1 of 11 (gap share above 0.999)"},
    {"GzipCompressedClustal",
     {"--convert"},
     "in.aln.gz",
     gzipped(kClustal),
     0,
     kRows,
     "Converted: Clustal to FASTA, 3 sequences\n"},
    {"FastaToPhylipOfWholeNames",
     {"--convert", "--format", "phylip-relaxed"},
     "in.fa",
     kRows,
     0,
     "3 11\nseqA  MK-LV--ACD-\nseqB  MKALV--ACDE\nseqC  M--LVG-AC--\n",
     "Converted: FASTA to relaxed PHYLIP, 3 sequences of 11 columns"},
    {"QuietSaysNothing",
     {"--convert", "--quiet", "--trim-gappy", "0.5"},
     "in.aln",
     kClustal,
     0,
     kHalfTrimmed,
     ""},
    {"UnalignedSequencesGoToFastaAsTheyAre",
     {"--convert"},
     "in.fa",
     kUnaligned,
     0,
     kUnaligned,
     "2 sequences"},
    {"UnalignedSequencesAreNoNexus",
     {"--convert", "--format", "nexus"},
     "in.fa",
     kUnaligned,
     1,
     {},
     "in.fa is not an alignment: sequence 2 ('b') has 3 columns, the first ('a') 4. NEXUS "
     "holds an alignment: align the sequences first (tandelo-align without --convert), or "
     "convert them to FASTA."},
    {"UnalignedSequencesAreNotTrimmed",
     {"--convert", "--trim-gappy", "0.5"},
     "in.fa",
     kUnaligned,
     1,
     {},
     "--trim-gappy removes an alignment's columns"},
    {"TrimmingEveryColumnIsRefused",
     {"--convert", "--trim-gappy", "0"},
     "in.fa",
     ">a\nA-\n>b\n-A\n",
     1,
     {},
     "no column would be left. Give a larger fraction."},
    {"NoSequence", {"--convert"}, "in.fa", "\n\n", 1, {}, "holds no sequence to convert"},
    {"TextBeforeTheFirstRecord",
     {"--convert"},
     "in.fa",
     "sequences:\n>a\nMK\n",
     1,
     {},
     "in.fa, line 1: this is neither FASTA"},
    {"AFormatNotRead",
     {"--convert"},
     "in.txt",
     "sequences:\n>a\nMK\n",
     1,
     {},
     "this is not a format Tandelo reads"},
    {"NamesTheFormatCannotHold",
     {"--convert", "--format", "clustal"},
     "in.fa",
     ">sequence_number_1\nMK\n>sequence_number_2\nMK\n",
     1,
     {},
     "'sequence_number_1' and 'sequence_number_2' both 'sequence_number'"},
};

}  // namespace

TEST_P(Convert, WritesOrRefusesWithoutMafft) {
    const ConvertCase& c = GetParam();
    // The input is written to the scratch folder first, and its full path goes last, after the
    // options.
    const Outcome o = run(c.args + QStringList{file(c.inputName, c.input)});
    EXPECT_EQ(o.code, c.code) << o.err.constData();
    if (!c.out.isEmpty()) {
        EXPECT_EQ(o.out, c.out);
    }
    // A refusal must not leave partial output. This needs its own check, since the refused rows
    // leave `out` empty and so skip the comparison above.
    if (c.code != 0) {
        EXPECT_TRUE(o.out.isEmpty()) << o.out.constData();
    }
    if (c.says.isEmpty()) {
        EXPECT_TRUE(o.err.isEmpty()) << o.err.constData();
    } else {
        EXPECT_TRUE(o.err.contains(c.says)) << o.err.constData();
    }
    // Standard error without this word is the sign that no alignment was started, for conversions
    // and refusals alike.
    EXPECT_FALSE(o.err.contains("Strategy")) << o.err.constData();
}

INSTANTIATE_TEST_SUITE_P(Cases, Convert, ::testing::ValuesIn(kConvertCases), RowName());

// Every row and every gap survives Clustal -> NEXUS -> FASTA through files
// named by their suffixes, and standard input to standard output.
TEST_F(Cli, ConversionsRoundTripKeepingTheRows) {
    // No --format is given in the two file conversions, so the suffixes .nex and .fas choose what
    // is written.
    const QString nexus = scratch("family.nex");
    const Outcome toNexus = run({"--convert", "-o", nexus, file("family.aln", kClustal)});
    ASSERT_EQ(toNexus.code, 0) << toNexus.err.constData();
    EXPECT_TRUE(toNexus.out.isEmpty());
    // Checked on the way, because a file that was really FASTA could also come back with the right
    // rows.
    EXPECT_TRUE(readAll(nexus).startsWith("#NEXUS")) << readAll(nexus).constData();
    const QString fasta = scratch("family.fas");
    const Outcome back = run({"--convert", "-o", fasta, nexus});
    ASSERT_EQ(back.code, 0) << back.err.constData();
    EXPECT_TRUE(back.err.contains("Converted: NEXUS to FASTA")) << back.err.constData();
    EXPECT_EQ(readAll(fasta), kRows);

    // The second program reads a pipe, which has no suffix, so it must tell Stockholm from the
    // content.
    Running piped(Shell{"\"$ALIGN\" --convert --format stockholm - < \"$1\" | "
                        "\"$ALIGN\" --convert --quiet -"},
                  {nexus}, inScratch());
    // Bash reports the status of the pipeline's last command, so a failure of the first program
    // shows only in the rows compared below.
    EXPECT_EQ(piped.finish(), 0) << piped.err.constData();
    EXPECT_EQ(piped.out, kRows);
}

// The rule applied to MAFFT's result (rows of several lines), against a plain
// count of each column's gaps.
TEST_F(Cli, TrimGappyRemovesTheColumnsOfTheResult) {
    QList<QByteArray> names, rows;
    for (const QByteArray& record :
         mafftCommand(kFftns1, dataFile("dna-6-mixedcase.fa")).split('>')) {
        // The text starts with '>', so the first piece of the split is empty.
        if (record.isEmpty()) continue;
        // The first line is the name; the rest join into one row, so that a column has the same
        // index in each row.
        QList<QByteArray> lines = record.split('\n');
        names << lines.takeFirst();
        rows << lines.join();
    }
    QByteArray expected;
    qsizetype removed = 0;
    QList<QByteArray> kept(rows.size());
    for (qsizetype column = 0; column < rows.first().size(); ++column) {
        qsizetype gaps = 0;
        for (const QByteArray& row : rows) gaps += row[column] == '-';
        // The share compared in whole numbers, free of rounding, and strictly: of 10 rows, one gap
        // gives 10 > 10 and the column stays, two give 20 > 10 and it goes.
        if (gaps * 10 > rows.size() /* 0.1 */) {
            ++removed;
            continue;
        }
        for (qsizetype r = 0; r < rows.size(); ++r) kept[r] += rows[r][column];
    }
    // Without a removed column, output that was not trimmed at all would pass.
    ASSERT_GT(removed, 0);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        expected += '>' + names[r] + '\n';
        // The kept columns are wrapped anew at 60, since the old line ends no longer fit: 130
        // columns give lines of 60, 60 and 10.
        for (qsizetype at = 0; at < kept[r].size(); at += 60)
            expected += kept[r].mid(at, 60) + '\n';
    }
    const Outcome o = run({"-s", "fftns1", "--trim-gappy", "0.1", dataFile("dna-6-mixedcase.fa")});
    ASSERT_EQ(o.code, 0) << o.err.constData();
    EXPECT_EQ(o.out, expected);
    // The total is the width before trimming, and the count must come after everything else on
    // standard error.
    EXPECT_EQ(lastLine(o.err),
              QStringLiteral("Gappy columns removed: %1 of %2 (gap share above 0.1)")
                  .arg(removed)
                  .arg(rows.first().size())
                  .toUtf8());
}

// Names tree programs read, and the map back to the names they were.
TEST_F(Cli, SafeNamesAreWrittenWithTheirMap) {
    const QString nexus = scratch("family.nex");
    const Outcome o = run({"--convert", "--safe-names", "-o", nexus,
                           file("in.fa", ">X/1-11 (a)\nMK-LV--ACD-\n>seqB\nMKALV--ACDE\n")});
    ASSERT_EQ(o.code, 0) << o.err.constData();
    // The slash, hyphen, space and both brackets each become an underscore, so the space and
    // bracket before "a" give two. Names are padded to the longest, 10 characters, plus two
    // spaces.
    EXPECT_TRUE(readAll(nexus).contains("\nX_1_11__a_  MK-LV--ACD-\nseqB        MKALV--ACDE\n"))
        << readAll(nexus).constData();
    // The map has the written name first, then a tab and the original, and lists seqB although it
    // did not change.
    EXPECT_EQ(readAll(nexus + ".names.tsv"), "X_1_11__a_\tX/1-11 (a)\nseqB\tseqB\n");
    EXPECT_TRUE(o.err.contains("Safe names: 1 of 2 changed; " + nexus.toUtf8() +
                               ".names.tsv maps them back"))
        << o.err.constData();
}
