// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align's formats: any input format aligned as its FASTA would be, the
// output format from --format or -o's suffix, Clustal and PHYLIP byte for byte
// as the mafft command writes them, bad input and names refused before a run.
#include "stelvane/tandelo/core/formats/formats.h"
#include "support/coresupport.h"

#include <gtest/gtest.h>
#include <QProcess>

using namespace testing_support;

namespace {

struct Outcome {
    int code;
    QByteArray out, err;
};

Outcome align(const QStringList& args, const QByteArray& input = {}) {
    QProcess process;
    process.start(TANDELO_ALIGN, args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QString formatsFile(const char* name) {
    return dataFile("formats/") + QLatin1String(name);
}

struct OutputCase {
    const char* name;
    QStringList args;  // before the input; OUT stands for the output file
    const char* input;
    QStringList mafft;  // the mafft command's options for the same bytes
};

class OutputFormat : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputFormat, IsWhatTheMafftCommandWrites) {
    const OutputCase& c = GetParam();
    QTemporaryDir dir;
    QStringList args = c.args;
    const QString out = dir.filePath(args.contains("OUT.phy") ? "result.phy" : "result.aln");
    for (QString& arg : args)
        if (arg.startsWith("OUT")) arg = out;
    const Outcome run = align(args + QStringList{dataFile(c.input)});
    ASSERT_EQ(run.code, 0) << run.err.constData();
    const QByteArray written = args.contains(out) ? readAll(out) : run.out;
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
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliFormats, OtherInputsAlignAsTheirFasta) {
    const Outcome genbank = align({"-s", "fftns1", formatsFile("records.gb")});
    EXPECT_EQ(genbank.code, 0) << genbank.err.constData();
    EXPECT_EQ(genbank.out, mafftCommand(kFftns1, formatsFile("records.gb.expected.fa")));
    // Standard input, a Stockholm alignment whose gaps go before MAFFT sees it.
    const Outcome piped = align({"-s", "fftns1", "-"}, readAll(formatsFile("twoblocks.sto")));
    EXPECT_EQ(piped.code, 0) << piped.err.constData();
    EXPECT_EQ(piped.out, mafftCommand(kFftns1, formatsFile("twoblocks.expected.fa")));
}

TEST(CliFormats, BadInputAndCollidingNamesAreRefusedBeforeAnyRun) {
    QTemporaryDir dir;
    const QString truncated = dir.filePath("cut.gb");
    FileIO::open(truncated, "w")->writeBytes(readAll(formatsFile("records.gb")).left(2000));
    const Outcome cut = align({truncated});
    EXPECT_EQ(cut.code, 1);
    EXPECT_TRUE(cut.err.startsWith("tandelo-align: cut.gb ends at line ")) << cut.err.constData();
    EXPECT_FALSE(cut.err.contains("Strategy")) << cut.err.constData();

    const QString colliding = dir.filePath("long.fa");
    FileIO::open(colliding, "w")
        ->writeBytes(">sequence_number_1\nMKVLAAGIV\n>sequence_number_2\nMKVLGAGIV\n");
    const QString out = dir.filePath("out.aln");
    const Outcome refused = align({"-o", out, colliding});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(
        refused.err.contains("'sequence_number_1' and 'sequence_number_2' both "
                             "'sequence_number'"))
        << refused.err.constData();
    EXPECT_TRUE(refused.err.contains("relaxed PHYLIP"));
    EXPECT_FALSE(refused.err.contains("Strategy")) << refused.err.constData();
    EXPECT_FALSE(QFileInfo::exists(out));
    // The relaxed form keeps the names whole.
    const Outcome relaxed = align({"--format", "phylip-relaxed", colliding});
    EXPECT_EQ(relaxed.code, 0) << relaxed.err.constData();
    EXPECT_TRUE(relaxed.out.startsWith("2 9\nsequence_number_1  ")) << relaxed.out.constData();

    const Outcome unknown = align({"--format", "genbank", colliding});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(
        unknown.err.contains("unknown format 'genbank': choose fasta, clustal, phylip, "
                             "phylip-relaxed, nexus, stockholm"))
        << unknown.err.constData();
}

}  // namespace
