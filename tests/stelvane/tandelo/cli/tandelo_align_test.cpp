// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align as a pipeline sees it: bytes on standard output, exit status,
// one clear line on failure, no stray files or processes.
#include "stelvane/tandelo/cli/clifixture.h"
#include "stelvane/tandelo/core/methods.h"
#include "support/affinity.h"
#include "support/rownames.h"

using namespace testing_support;

namespace {

class EachInput : public Cli, public ::testing::WithParamInterface<const char*> {};

struct ThreadsRow {
    const char* name;
    QStringList args;
    int affinity;  // processors the run may use; 0: as the test has them
    QList<QByteArray> says;
};

class Threads : public Cli, public ::testing::WithParamInterface<ThreadsRow> {};

struct RefusedRow {
    const char* name;
    const char* input;  // a name in the scratch folder, "data:" a test file, or a path
    std::optional<QByteArray> bytes;  // the input's, when it is made; none: it is not there
    QStringList options;              // before -o and the input
    const char* says;                 // in the last line on standard error
    bool missingTmpdir = false;       // TMPDIR names a folder that is not there
};

class RefusedInput : public Cli, public ::testing::WithParamInterface<RefusedRow> {};

}  // namespace

TEST_P(EachInput, GivesExactlyMafftsAlignmentForEachStrategy) {
    const QString input = dataFile(GetParam());
    const Outcome ginsi = run({"--strategy", "ginsi", input});
    EXPECT_EQ(ginsi.code, 0) << ginsi.err.toStdString();
    EXPECT_EQ(ginsi.out, mafftCommand(kGinsi, input));
    EXPECT_TRUE(ginsi.err.contains("Strategy: G-INS-i\n"));
    EXPECT_EQ(run({"-s", "fftns1", input}).out, mafftCommand(kFftns1, input));
    EXPECT_EQ(run({input}).out, ginsi.out);  // auto: a small input takes G-INS-i
}

INSTANTIATE_TEST_SUITE_P(Families, EachInput, ::testing::Values("sh3-4.fa", "dna-6-mixedcase.fa"),
                         [](const auto& info) {
                             return std::string(info.param).substr(0, 3);  // sh3, dna
                         });

// MAFFT's programs tell their thread counts on standard error: disttbfast
// "nthread = A" and "nthreadtb = B", tbfast "N thread(s)", dvtditr "nthread = 0".
TEST_P(Threads, ReachMafftsProgramsAndLeaveTheAlignmentAsItIs) {
    const ThreadsRow& row = GetParam();
    const QString input = dataFile("sh3-12-longnames.fa");
    std::optional<ScopedAffinity> narrowed;
    if (row.affinity) narrowed.emplace(row.affinity);
    const Outcome o = run(row.args + QStringList{input});
    const QByteArray err = QByteArray(o.err).replace('\r', '\n');
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, mafftCommand(row.args.contains("ginsi") ? kGinsi : kFftns1, input));
    // On one processor the default is MAFFT's single-threaded code, as when narrowed to one.
    const int allowed = ScopedAffinity::allowed();
    for (QByteArray said : row.says) {
        said.replace("ALLOWED", QByteArray::number(allowed > 1 ? allowed : 0));
        EXPECT_TRUE(err.contains(said)) << "no " << said.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Threads,
    ::testing::Values(
        ThreadsRow{"ThreeReachEveryProgram",
                   {"--threads", "3", "-s", "fftns1"},
                   0,
                   {"nthread = 3\n", "nthreadtb = 3\n"}},
        ThreadsRow{"ZeroReachesEveryProgram",
                   {"--threads", "0", "-s", "fftns1"},
                   0,
                   {"nthread = 0\n", "nthreadtb = 0\n"}},
        ThreadsRow{"OneProcessorRunsNoThreads", {"-s", "fftns1"}, 1, {"nthread = 0\n"}},
        ThreadsRow{"ByDefaultOnePerProcessor", {"-s", "fftns1"}, 0, {"nthread = ALLOWED\n"}},
        ThreadsRow{"ThreeReachTbfastButNotDvtditr",
                   {"--threads", "3", "-s", "ginsi"},
                   0,
                   {"3 thread(s)", "nthread = 0\n"}}),
    RowName());

TEST_F(Cli, AnOutputFileIsWrittenOnlyOnSuccess) {
    const QString out = file("out.fas", "keep me");
    const Outcome good = run({"-s", "fftns1", "-o", out, dataFile("sh3-4.fa")});
    EXPECT_EQ(good.code, 0);
    EXPECT_TRUE(good.out.isEmpty());
    EXPECT_EQ(readAll(out), mafftCommand(kFftns1, dataFile("sh3-4.fa")));
}

// Whether said before MAFFT starts or after it fails, a refusal keeps an earlier
// output as it was and makes no new one.
TEST_P(RefusedInput, EndsWithStatusOneAndNeverTouchesTheOutput) {
    const RefusedRow& row = GetParam();
    const QStringList atRoot = QDir("/").entryList({"mafft_*"}, QDir::Dirs);
    QString input = row.input;
    if (input.startsWith("data:"))
        input = dataFile(row.input + 5);
    else if (!input.startsWith('/'))
        input = row.bytes ? file(input, *row.bytes) : scratch(input);
    QStringList options = row.options;
    for (QString& option : options)
        if (option == "ADDED") option = file("added.fa", ">new\nGCTAAAGGCAATTACATAACATTCACG\n");
    if (row.missingTmpdir)
        qputenv("TMPDIR", QFile::encodeName(scratch("missing")));  // TearDown restores it
    const QString out = file("out.fas", "keep me");
    for (const QString& target : {out, scratch("new.fas")}) {
        const Outcome o = run(options + QStringList{"-o", target, input});
        EXPECT_EQ(o.code, 1) << o.err.toStdString();
        EXPECT_TRUE(lastLine(o.err).startsWith("tandelo-align: ")) << o.err.toStdString();
        EXPECT_TRUE(lastLine(o.err).contains(row.says)) << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty());
    }
    EXPECT_EQ(readAll(out), "keep me");
    EXPECT_EQ(QDir(scratch_.path()).entryList({"*.fas*"}, QDir::Files), QStringList{"out.fas"});
    EXPECT_EQ(QDir("/").entryList({"mafft_*"}, QDir::Dirs), atRoot);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInput,
    ::testing::Values(
        RefusedRow{"Missing", "missing.fa", std::nullopt, {}, "No such file or directory"},
        RefusedRow{"Empty", "empty.fa", "", {}, "MAFFT found no sequence in the input."},
        RefusedRow{"WithoutHeaders",
                   "headerless.fa",
                   "MKVLAAGIV\nMKVLAGIV\n",
                   {},
                   "MAFFT found no sequence in the input."},
        RefusedRow{"Binary",
                   "binary.fa",
                   QByteArray("\x7f"
                              "ELF\x02\x01\x01\0\0\0",
                              10),
                   {},
                   "is not a FASTA text file"},
        RefusedRow{
            "EndlessNulBytes", "/dev/zero", std::nullopt, {}, "zero is not a FASTA text file"},
        RefusedRow{
            "AnUnknownLetter",
            "unknown-letter.fa",
            ">a\nMKVUAL\n>b\nMKVAL\n",
            {},
            "The sequences contain the letter \"U\" (first in sequence \"a\", at position 4)"},
        RefusedRow{"AddedToAnUnalignedInput",
                   "data:dna-6-mixedcase.fa",
                   std::nullopt,
                   {"--add", "ADDED"},
                   "The input is not an alignment"},
        RefusedRow{"ProteinsToTurn",
                   "data:sh3-4.fa",
                   std::nullopt,
                   {"--adjustdirection"},
                   "leave --adjustdirection out"},
        RefusedRow{"TmpdirNamingAMissingFolder",
                   "data:sh3-4.fa",
                   std::nullopt,
                   {},
                   "(named by TMPDIR): No such file or directory. Set TMPDIR",
                   true}),
    RowName());

// -s takes every method by its short name and gives its mafft command's bytes; --help
// names each with its advice.
TEST_F(Cli, EveryMethodByItsShortNameGivesItsMafftCommandsBytes) {
    const QString input = dataFile("sh3-4.fa");
    const Outcome help = run({"--help"});
    for (const Method& method : methods()) {
        EXPECT_TRUE(help.out.contains(method.key.toUtf8() + ' ')) << method.key.toStdString();
        EXPECT_TRUE(help.out.contains(method.name.toUtf8() + ' ')) << method.key.toStdString();
        EXPECT_TRUE(help.out.contains(method.advice.toUtf8() + '\n')) << method.key.toStdString();
        if (method.isAuto()) continue;
        const Outcome o = run({"-s", method.key, input});
        EXPECT_EQ(o.code, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, mafftCommand(method.mafftOptions, input)) << method.key.toStdString();
    }
    EXPECT_TRUE(run({"-s", "fast", input}).err.contains("choose one of auto, linsi, einsi"));
}

// --add and --adjustdirection reach the run and give mafft's bytes.
TEST_F(Cli, AddingAndAdjustingDirectionGiveMafftsBytes) {
    const QString family = dataFile("dna-6-mixedcase.fa");
    const QString aligned = file("aligned.fa", mafftCommand(kFftns1, family));
    const QString added = file("added.fa", ">new\nGCTAAAGGCAATTACATAACATTCACGTCAGCACG\n");
    const Outcome add = run({"-s", "fftns2", "--add", added, aligned});
    EXPECT_EQ(add.code, 0) << add.err.toStdString();
    EXPECT_EQ(add.out,
              mafftCommand({"--add", added, "--retree", "2", "--maxiterate", "0"}, aligned));
    const Outcome keep = run({"-s", "fftns1", "--add", added, "--keeplength", aligned});
    EXPECT_EQ(keep.out,
              mafftCommand({"--add", added, "--keeplength", "--retree", "1", "--maxiterate", "0"},
                           aligned));
    const Outcome turned = run({"-s", "fftns1", "--adjustdirection", family});
    EXPECT_EQ(turned.out,
              mafftCommand({"--adjustdirection", "--retree", "1", "--maxiterate", "0"}, family));
}

// A workflow's rule keeps standard error for failures: nothing while the run
// succeeds, and a failure still ends with its reason.
TEST_F(Cli, QuietSaysNothingButAFailuresReason) {
    const QString input = dataFile("sh3-4.fa");
    const Outcome done = run({"--quiet", "-s", "fftns1", input});
    EXPECT_EQ(done.code, 0);
    EXPECT_EQ(done.out, mafftCommand(kFftns1, input));
    EXPECT_EQ(done.err, QByteArray());

    const Outcome failed = run({"--quiet", "-s", "fftns1", file("none.fa", "no sequences\n")});
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.out.isEmpty());
    const QList<QByteArray> lines = failed.err.trimmed().split('\n');
    EXPECT_LE(lines.size(), 3) << failed.err.toStdString();
    EXPECT_TRUE(lines.last().startsWith("tandelo-align: MAFFT found no sequence"))
        << failed.err.toStdString();
    EXPECT_FALSE(failed.err.contains("Strategy:")) << "the report is progress too";
}

namespace {

struct EstimateRow {
    const char* name;
    int sequences;
    const char* strategy;
    const char* megabytes;  // the line printed
};

class MemoryEstimate : public Cli, public ::testing::WithParamInterface<EstimateRow> {};

}  // namespace

// What a workflow asks a scheduler for: the large-input warning's estimate
// (distances grow with the square of the count; PartTree keeps none), whole
// MiB rounded up, with no alignment run and nothing on standard error.
TEST_P(MemoryEstimate, PrintsTheWarningsEstimateWithoutAligning) {
    const EstimateRow& row = GetParam();
    QByteArray fasta;
    for (int i = 0; i < row.sequences; ++i) fasta += ">s" + QByteArray::number(i) + "\nMKVLA\n";
    const Outcome o = run({"--estimate-memory", "-s", row.strategy, file("family.fa", fasta)});
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, QByteArray(row.megabytes) + '\n');
    EXPECT_EQ(o.err, QByteArray());
}

INSTANTIATE_TEST_SUITE_P(
    Families, MemoryEstimate,
    ::testing::Values(EstimateRow{"TwelveSequencesTheProgramsOwn", 12, "fftns1", "17"},
                      EstimateRow{"TwoThousandSequences", 2000, "fftns1", "32"},
                      EstimateRow{"AutoCountsItsDistances", 2000, "auto", "32"},
                      EstimateRow{"EightThousandSequences", 8000, "ginsi", "261"},
                      EstimateRow{"PartTreeKeepsNoDistances", 8000, "parttree", "16"}),
    RowName());

TEST_F(Cli, EstimateReadsStandardInputAndSaysWhyItCannotRead) {
    Running piped(Shell{"printf '>a\\nMKV\\n>b\\nMKV\\n' | \"$ALIGN\" --estimate-memory -"}, {},
                  inScratch());
    EXPECT_EQ(piped.finish(), 0) << piped.err.toStdString();
    EXPECT_EQ(piped.out, "17\n");

    const Outcome missing = run({"--estimate-memory", scratch("none.fa")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(lastLine(missing.err).startsWith("tandelo-align: ")) << missing.err.toStdString();
}
