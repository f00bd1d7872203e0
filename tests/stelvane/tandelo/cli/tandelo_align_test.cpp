// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align as a pipeline sees it: bytes on standard output, exit status,
// one clear line on failure, no stray files or processes.
#include "stelvane/tandelo/core/methods.h"
#include "support/coresupport.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDirIterator>
#include <QProcess>
#include <csignal>
#include <optional>

using namespace testing_support;

namespace {

struct Outcome {
    int code;
    QByteArray out, err;
};

class Cli : public ::testing::Test {
protected:
    QProcessEnvironment environment() const {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp_.path());
        return env;
    }
    Outcome run(const QStringList& args) const {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(TANDELO_ALIGN, args);
        process.waitForFinished(-1);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }
    QString file(const char* name, const QByteArray& bytes) const {
        const QString path = QDir(scratch_.path()).filePath(name);
        FileIO::open(path, "w")->writeBytes(bytes);
        return path;
    }
    QStringList leftovers() const {
        return QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QTemporaryDir tmp_, scratch_;
};

// Processes whose working directory lies in `dir`: MAFFT's programs run inside the working
// directory.

}  // namespace

TEST_F(Cli, GivesExactlyMafftsAlignmentForEachStrategy) {
    for (const char* name : {"sh3-4.fa", "dna-6-mixedcase.fa"}) {
        const QString input = dataFile(name);
        const Outcome ginsi = run({"--strategy", "ginsi", input});
        EXPECT_EQ(ginsi.code, 0) << ginsi.err.toStdString();
        EXPECT_EQ(ginsi.out, mafftCommand(kGinsi, input)) << name;
        EXPECT_TRUE(ginsi.err.contains("Strategy: G-INS-i\n"));
        EXPECT_EQ(run({"-s", "fftns1", input}).out, mafftCommand(kFftns1, input)) << name;
        EXPECT_EQ(run({input}).out, ginsi.out) << name;  // auto: a small input takes G-INS-i
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

// MAFFT's programs tell their thread counts on standard error: disttbfast
// "nthread = A" and "nthreadtb = B", tbfast "N thread(s)", dvtditr "nthread = 0".
TEST_F(Cli, ThreadsReachMafftsProgramsAndLeaveTheAlignmentAsItIs) {
    const QString input = dataFile("sh3-12-longnames.fa");
    const QByteArray fftns1 = mafftCommand(kFftns1, input);
    const QByteArray ginsi = mafftCommand(kGinsi, input);
    const struct {
        QStringList args;
        int affinity;  // processors the run may use; 0: as the test has them
        QList<QByteArray> says;
    } cases[] = {
        {{"--threads", "3", "-s", "fftns1"}, 0, {"nthread = 3\n", "nthreadtb = 3\n"}},
        {{"--threads", "0", "-s", "fftns1"}, 0, {"nthread = 0\n", "nthreadtb = 0\n"}},
        {{"-s", "fftns1"}, 1, {"nthread = 0\n"}},
        {{"-s", "fftns1"},
         0,
         {"nthread = " + QByteArray::number(ScopedAffinity::allowed()) + "\n"}},
        {{"--threads", "3", "-s", "ginsi"}, 0, {"3 thread(s)", "nthread = 0\n"}},
    };
    for (const auto& c : cases) {
        std::optional<ScopedAffinity> narrowed;
        if (c.affinity) narrowed.emplace(c.affinity);
        const Outcome o = run(c.args + QStringList{input});
        const QByteArray err = QByteArray(o.err).replace('\r', '\n');
        EXPECT_EQ(o.code, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, c.args.contains("ginsi") ? ginsi : fftns1) << c.args.join(' ');
        for (const QByteArray& said : c.says)
            EXPECT_TRUE(err.contains(said)) << c.args.join(' ') << ": no " << said.toStdString();
    }
}

TEST_F(Cli, OutputFileIsWrittenOnlyOnSuccessAndNeverTruncatedOnFailure) {
    const QString out = file("out.fas", "keep me");
    const Outcome good = run({"-s", "fftns1", "-o", out, dataFile("sh3-4.fa")});
    EXPECT_EQ(good.code, 0);
    EXPECT_TRUE(good.out.isEmpty());
    EXPECT_EQ(readAll(out), mafftCommand(kFftns1, dataFile("sh3-4.fa")));

    FileIO::open(out, "w")->writeBytes("keep me");
    const QByteArray binary(
        "\x7f"
        "ELF\x02\x01\x01\0\0\0",
        10);
    const struct {
        const char* name;
        QByteArray bytes;  // empty name: a missing file
        const char* says;
    } cases[] = {
        {"", "", "No such file or directory"},
        {"empty.fa", "", "MAFFT found no sequence in the input."},
        {"headerless.fa", "MKVLAAGIV\nMKVLAGIV\n", "MAFFT found no sequence in the input."},
        {"binary.fa", binary, "is not a FASTA text file"},
        {"unknown-letter.fa", ">a\nMKVUAL\n>b\nMKVAL\n",
         "The sequences contain the letter \"U\" (first in sequence \"a\", at position 4)"},
    };
    for (const auto& c : cases) {
        const QString input =
            *c.name ? file(c.name, c.bytes) : QDir(scratch_.path()).filePath("missing.fa");
        for (const QString& target : {out, QDir(scratch_.path()).filePath("new.fas")}) {
            const Outcome bad = run({"-o", target, input});
            EXPECT_EQ(bad.code, 1) << c.name;
            const QList<QByteArray> lines = bad.err.trimmed().split('\n');
            EXPECT_TRUE(lines.last().startsWith("tandelo-align: ")) << bad.err.toStdString();
            EXPECT_TRUE(lines.last().contains(c.says)) << c.name << ": " << bad.err.toStdString();
        }
        EXPECT_EQ(readAll(out), "keep me");
        EXPECT_FALSE(QFile::exists(QDir(scratch_.path()).filePath("new.fas")));
    }
    EXPECT_EQ(QDir(scratch_.path()).entryList({"*.fas*"}, QDir::Files), QStringList{"out.fas"});
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(Cli, UsageErrorsHelpAndVersion) {
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"--strategy", "fast", dataFile("sh3-4.fa")}, 2, "unknown strategy 'fast'"},
        {{}, 2, "name exactly one FASTA file"},
        {{"a.fa", "b.fa"}, 2, "name exactly one FASTA file"},
        {{"--bogus", "a.fa"}, 2, "bogus"},
        {{"--threads", "two", dataFile("sh3-4.fa")}, 2, "--threads takes a whole number"},
        {{"--threads", "-1", dataFile("sh3-4.fa")}, 2, "0 or more, not '-1'"},
        {{"--threads", "1.5", dataFile("sh3-4.fa")}, 2, "--threads takes a whole number"},
        {{"--help"}, 0, "--strategy"},
        {{"--help"}, 0, "--threads <N>"},
        {{"--version"}, 0, "tandelo-align "},
        {{"--help-all"}, 0, "--quiet"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE((o.out + o.err).contains(c.says)) << (o.out + o.err).toStdString();
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(Cli, SignalsEndTheRunWithItsEngineAndDirectory) {
    // Enough work for G-INS-i to be busy when the signal comes.
    const QString input = file("busy.fa", proteinFamily(60, 400));
    const QString out = file("out.fas", "keep me");
    for (const int signal : {SIGTERM, SIGINT}) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setReadChannel(QProcess::StandardError);
        process.start(TANDELO_ALIGN, {"-s", "ginsi", "-o", out, input});
        QByteArray err;
        while (!err.contains("All-to-all") && process.waitForReadyRead(-1))
            err += process.readAllStandardError();
        ASSERT_TRUE(err.contains("All-to-all")) << err.toStdString();
        ASSERT_FALSE(processesWorkingIn(tmp_.path()).isEmpty());  // tbfast is at work
        ::kill(pid_t(process.processId()), signal);
        process.waitForFinished(-1);
        EXPECT_EQ(process.exitCode(), 128 + signal);
        // Killed programs may take a moment to be gone; wait for that, boundedly.
        for (int i = 0; i < 500 && !processesWorkingIn(tmp_.path()).isEmpty(); ++i) ::usleep(10000);
        EXPECT_TRUE(processesWorkingIn(tmp_.path()).isEmpty());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        EXPECT_EQ(readAll(out), "keep me");
    }
}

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
    EXPECT_TRUE(leftovers().isEmpty());
}

// --add and --adjustdirection reach the run and give mafft's bytes; what cannot work is
// refused with what to do, and nothing is left behind.
TEST_F(Cli, AddingAndAdjustingDirectionGiveMafftsBytesAndBadCombinationsAreRefused) {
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
    const struct {
        QStringList args;
        int code;
        const char* says;
    } refused[] = {
        {{"--keeplength", aligned}, 2, "--keeplength needs --add or --addfragments"},
        {{"--add", added, "--addfragments", added, aligned}, 2, "either --add or --addfragments"},
        {{"--add", added, family}, 1, "The input is not an alignment"},
        {{"--adjustdirection", dataFile("sh3-4.fa")}, 1, "leave --adjustdirection out"},
    };
    for (const auto& c : refused) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(o.err.contains(c.says)) << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty());
    }
    EXPECT_TRUE(leftovers().isEmpty());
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
    EXPECT_TRUE(leftovers().isEmpty());
}
