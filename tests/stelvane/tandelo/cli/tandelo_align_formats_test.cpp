// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align's formats: any input format aligned as its FASTA would be, the
// output format from --format or -o's suffix, Clustal and PHYLIP byte for byte
// as the mafft command writes them, bad input and names refused before a run.
#include "stelvane/tandelo/cli/clifixture.h"
#include "support/rownames.h"

#include <fcntl.h>

using namespace testing_support;

namespace {

QString formatsFile(const char* name) {
    return dataFile("formats/") + QLatin1String(name);
}

struct OutputCase {
    const char* name;
    QStringList args;  // before the input; OUT stands for the output file
    const char* input;
    QStringList mafft;  // the mafft command's options for the same bytes
};

class OutputFormat : public Cli, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputFormat, IsWhatTheMafftCommandWrites) {
    const OutputCase& c = GetParam();
    QStringList args = c.args;
    const QString out = scratch(args.contains("OUT.phy") ? "result.phy" : "result.aln");
    for (QString& arg : args)
        if (arg.startsWith("OUT")) arg = out;
    const Outcome o = run(args + QStringList{dataFile(c.input)});
    ASSERT_EQ(o.code, 0) << o.err.constData();
    const QByteArray written = args.contains(out) ? readAll(out) : o.out;
    EXPECT_EQ(written, mafftCommand(c.mafft, dataFile(c.input)));
}

// Auto takes G-INS-i for so few sequences, and the Clustal header names it.
INSTANTIATE_TEST_SUITE_P(ClustalAndPhylip, OutputFormat,
                         ::testing::Values(OutputCase{"ClustalOfAuto",
                                                      {"--format", "clustal"},
                                                      "sh3-4.fa",
                                                      kGinsi + QStringList{"--clustalout"}},
                                           OutputCase{"ClustalOfGinsiFromSuffix",
                                                      {"-s", "ginsi", "-o", "OUT.aln"},
                                                      "dna-6-mixedcase.fa",
                                                      kGinsi + QStringList{"--clustalout"}},
                                           OutputCase{"PhylipOfFftns1",
                                                      {"-s", "fftns1", "--format", "phylip"},
                                                      "sh3-4.fa",
                                                      kFftns1 + QStringList{"--phylipout"}},
                                           OutputCase{"PhylipFromSuffix",
                                                      {"-s", "fftns1", "-o", "OUT.phy"},
                                                      "dna-6-mixedcase.fa",
                                                      kFftns1 + QStringList{"--phylipout"}}),
                         RowName());

TEST_F(Cli, OtherInputsAlignAsTheirFasta) {
    const Outcome genbank = run({"-s", "fftns1", formatsFile("records.gb")});
    EXPECT_EQ(genbank.code, 0) << genbank.err.constData();
    EXPECT_EQ(genbank.out, mafftCommand(kFftns1, formatsFile("records.gb.expected.fa")));
    // Standard input, a Stockholm alignment whose gaps go before MAFFT sees it.
    const UniqueFd stockholm(
        ::open(QFile::encodeName(formatsFile("twoblocks.sto")).constData(), O_RDONLY | O_CLOEXEC));
    Running::Setup setup = inScratch();
    setup.stdinFd = stockholm.get();
    Running piped({"-s", "fftns1", "-"}, setup);
    EXPECT_EQ(piped.finish(), 0) << piped.err.constData();
    EXPECT_EQ(piped.out, mafftCommand(kFftns1, formatsFile("twoblocks.expected.fa")));
}

TEST_F(Cli, BadInputAndCollidingNamesAreRefusedBeforeAnyRun) {
    const QString truncated = file("cut.gb", readAll(formatsFile("records.gb")).left(2000));
    const Outcome cut = run({truncated});
    EXPECT_EQ(cut.code, 1);
    EXPECT_TRUE(cut.err.startsWith("tandelo-align: cut.gb ends at line ")) << cut.err.constData();
    EXPECT_FALSE(cut.err.contains("Strategy")) << cut.err.constData();

    const QString colliding =
        file("long.fa", ">sequence_number_1\nMKVLAAGIV\n>sequence_number_2\nMKVLGAGIV\n");
    const QString out = scratch("out.aln");
    const Outcome refused = run({"-o", out, colliding});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(
        refused.err.contains("'sequence_number_1' and 'sequence_number_2' both "
                             "'sequence_number'"))
        << refused.err.constData();
    EXPECT_TRUE(refused.err.contains("relaxed PHYLIP"));
    EXPECT_FALSE(refused.err.contains("Strategy")) << refused.err.constData();
    EXPECT_FALSE(QFileInfo::exists(out));
    // The relaxed form keeps the names whole.
    const Outcome relaxed = run({"--format", "phylip-relaxed", colliding});
    EXPECT_EQ(relaxed.code, 0) << relaxed.err.constData();
    EXPECT_TRUE(relaxed.out.startsWith("2 9\nsequence_number_1  ")) << relaxed.out.constData();
}

// Names cut to one by mafft --clustalout stay apart, in the run and in a
// conversion, and the report says so.
TEST_F(Cli, RowsOfOneCutNameStayApartWithANote) {
    const QString clustal =
        file("cut.aln",
             "CLUSTAL format alignment by MAFFT FFT-NS-2 (v7.505)\n\n\n"
             "tr|A0A024R161|A MKVLAAGIVGLLLAGCSSAA\ntr|A0A024R161|A MKVLAAGIVGLLLAGCSSTA\n"
             "sp|P12345|ABC_H MKVLGAGIVGLLLAGCSSAA\n                ****.************* *\n");
    const Outcome aligned = run({"-s", "fftns1", clustal});
    EXPECT_EQ(aligned.code, 0) << aligned.err.constData();
    EXPECT_EQ(aligned.out.count('>'), 3) << aligned.out.constData();
    EXPECT_TRUE(aligned.err.contains("Note: 2 sequences share their names"))
        << aligned.err.constData();
    const Outcome converted = run({"--convert", clustal});
    EXPECT_EQ(converted.code, 0) << converted.err.constData();
    EXPECT_EQ(converted.out.count('>'), 3) << converted.out.constData();
    EXPECT_TRUE(converted.err.contains("Note: 2 sequences share their names"));
    // A format that needs distinct names says which.
    const Outcome nexus = run({"--convert", "--format", "nexus", clustal});
    EXPECT_EQ(nexus.code, 1);
    EXPECT_TRUE(
        nexus.err.contains("the sequences at rows 1 and 2 are both named "
                           "'tr|A0A024R161|A'"))
        << nexus.err.constData();
}

}  // namespace
