// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align's command line: what it cannot take ends the program at once
// with status 2 and one line saying why, before any working directory; --help
// and --version answer on standard output.
#include "stelvane/tandelo/cli/clifixture.h"
#include "support/rownames.h"

using namespace testing_support;

namespace {

// Each table row holds a command line and a piece of the complaint it must draw. The parameterised
// test runs the program with that line and checks the status, both output streams and the root
// directory. The placeholder IN is swapped for a real path just before the run, in a copy of the
// row's arguments. Help and version requests have their own test, since they succeed and write to
// standard output.
struct UsageRow {
    const char* name;
    QStringList args;  // IN stands for a small FASTA file
    const char* says;  // in the one line on standard error
};

// Cli is already a test fixture, so the row comes in through WithParamInterface; TestWithParam
// would bring in a second fixture base.
class UsageError : public Cli, public ::testing::WithParamInterface<UsageRow> {};

// Names such as a.fa are passed on unchanged, and the expected message concerns the arguments, not
// a missing file.
const UsageRow kUsageRows[] = {
    {"NoInput", {}, "name exactly one FASTA file"},
    {"TwoInputs", {"a.fa", "b.fa"}, "name exactly one FASTA file"},
    {"AnEmptyInputName", {""}, "the input file name is empty"},
    {"AnEmptyOutputName", {"-o", "", "IN"}, "the output file name is empty"},
    {"AnUnknownOption", {"--bogus", "a.fa"}, "Unknown option 'bogus'"},
    {"AnUnknownStrategy", {"--strategy", "fast", "IN"}, "unknown strategy 'fast'"},
    {"AnUnknownFormat",
     {"--format", "genbank", "IN"},
     "unknown format 'genbank': choose fasta, clustal, phylip, phylip-relaxed, nexus, stockholm"},
    {"ThreadsInWords", {"--threads", "two", "IN"}, "--threads takes a whole number"},
    {"ThreadsBelowZero", {"--threads", "-1", "IN"}, "0 or more, not '-1'"},
    {"ThreadsAsAFraction", {"--threads", "1.5", "IN"}, "--threads takes a whole number"},
    {"KeeplengthWithoutAdding",
     {"--keeplength", "IN"},
     "--keeplength needs --add or --addfragments"},
    {"AddAndAddfragmentsTogether",
     {"--add", "IN", "--addfragments", "IN", "IN"},
     "either --add or --addfragments"},
    {"TrimGappyAboveOne",
     {"--trim-gappy", "1.5", "IN"},
     "--trim-gappy takes a fraction from 0 to 1, not '1.5'"},
    {"TrimGappyInWords", {"--trim-gappy", "half", "IN"}, "not 'half'"},
    {"TrimGappyWithoutAFraction", {"IN", "--trim-gappy"}, "Missing value after '--trim-gappy'"},
    {"ConvertNothing", {"--convert"}, "name exactly one file to convert"},
    {"SafeNamesWithoutAFile",
     {"--safe-names", "IN"},
     "--safe-names writes its name map beside the output: name the output file with -o"},
    {"ConvertWithAStrategy",
     {"--convert", "-s", "ginsi", "IN"},
     "--convert runs no alignment, so --strategy has nothing to do"},
    {"ConvertWithThreads", {"--convert", "--threads", "2", "IN"}, "so --threads has nothing"},
    {"ConvertAndAdd", {"--convert", "--add", "IN", "IN"}, "so --add has nothing"},
    {"ConvertAdjustingDirection",
     {"--convert", "--adjustdirection", "IN"},
     "so --adjustdirection has nothing"},
};

}  // namespace

TEST_P(UsageError, EndsAtOnceWithStatusTwoAndOneLine) {
    // Taken before the run and compared after it, so directories that were already there do not
    // fail the test.
    const QStringList atRoot = QDir("/").entryList({"mafft_*"}, QDir::Dirs);
    QStringList args = GetParam().args;
    // A row may hold IN several times: AddAndAddfragmentsTogether has three, and each becomes the
    // same path.
    for (QString& arg : args)
        if (arg == "IN") arg = dataFile("sh3-4.fa");
    const Outcome o = run(args);
    EXPECT_EQ(o.code, 2) << o.err.toStdString();
    // Exactly one line feed: a usage text printed after the message would fail here.
    EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.startsWith("tandelo-align: ")) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(GetParam().says)) << o.err.toStdString();
    // A reader of standard output must not mistake a complaint for an alignment.
    EXPECT_TRUE(o.out.isEmpty());
    EXPECT_EQ(QDir("/").entryList({"mafft_*"}, QDir::Dirs), atRoot);
}

INSTANTIATE_TEST_SUITE_P(Cases, UsageError, ::testing::ValuesIn(kUsageRows), RowName());

TEST_F(Cli, HelpAndVersionAnswerOnStandardOutput) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("--strategy"));
    EXPECT_TRUE(help.out.contains("--threads <N>"));
    const Outcome all = run({"--help-all"});
    EXPECT_EQ(all.code, 0);
    EXPECT_TRUE(all.out.contains("--quiet"));
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    // The space at the end of the prefix is part of the check; what follows it is left open, so a
    // new version number breaks nothing.
    EXPECT_TRUE(version.out.startsWith("tandelo-align ")) << version.out.toStdString();
}
