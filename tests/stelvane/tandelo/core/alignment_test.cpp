// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The driver over MAFFT's real programs gives the `mafft` command's alignment
// byte for byte, and shows progress while it runs.
#include "driverrun.h"
#include "support/rownames.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>

using namespace testing_support;

namespace {

// `count` related protein sequences of `length` letters, reproducible.
QString writeFamily(const QTemporaryDir& dir, const QString& name, int count, int length) {
    // The seed comes from the size alone, so a family is the same in every run: 40 sequences of 60
    // letters give 4000180. The unsigned factor makes a large product wrap instead of overflowing.
    QRandomGenerator random(count * 100003u + uint(length));
    const QByteArray letters = "ACDEFGHIKLMNPQRSTVWY";
    QByteArray base;
    for (int i = 0; i < length; ++i) base.append(letters[random.bounded(20)]);
    QByteArray text;
    for (int s = 0; s < count; ++s) {
        QByteArray seq = base;
        // Each sequence is the base with at most length / 8 letters replaced, 7 for a length of
        // 60. A position can be drawn twice, or receive the letter it had. Nothing is inserted or
        // removed, so all lengths stay equal.
        for (int m = 0; m < length / 8; ++m)
            seq[random.bounded(length)] = letters[random.bounded(20)];
        text += ">s" + QByteArray::number(s) + "\n" + seq + "\n";
    }
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The file is closed when the function returns, so the text is on disk before a caller uses
    // the path.
    file.write(text);
    return path;
}

}  // namespace

// An input: a file of the shared test data, or a family written at run time.
struct Input {
    const char* name;
    // Null selects a generated family, and only then do count and length matter.
    const char* file;
    int count = 0, length = 0;  // a family of `count` sequences of `length` letters
};

class AlignmentOf : public ::testing::TestWithParam<Input> {
protected:
    // For a family, each call writes the file into dir_ again, so the test calls it once and keeps
    // the path.
    QString path() {
        const Input& input = GetParam();
        return input.file ? dataFile(input.file)
                          : writeFamily(dir_, QString("family-%1.fa").arg(input.count), input.count,
                                        input.length);
    }
    QTemporaryDir dir_;
};

// Threaded or not, against the unthreaded command: the threads may only make it faster.
TEST_P(AlignmentOf, IsTheMafftCommandsForEachStrategyWithAndWithoutThreads) {
    const QString name = path();
    // Our runs get the file as it is; the command gets the same text without
    // carriage returns, since it would keep them in the names.
    const QString normalised = dir_.filePath("input.fa");
    normaliseLineEnds(name, normalised);
    // The two reference alignments are made once, and every thread count is compared with them.
    const QByteArray ginsi = mafftCommand(kGinsi, normalised);
    const QByteArray fftns1 = mafftCommand(kFftns1, normalised);
    ASSERT_FALSE(ginsi.isEmpty());
    for (const int threads : {0, 2, 5}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(DriverRun("ginsi", FromFile{name}, threads).run(), ginsi);
        EXPECT_EQ(DriverRun("fftns1", FromFile{name}, threads).run(), fftns1);
        // This run has a name because its strategy is read afterwards. The inputs must stay below
        // the sizes at which auto turns to FFT-NS-1, or the comparison with ginsi no longer fits.
        DriverRun automatic("auto", FromFile{name}, threads);
        EXPECT_EQ(automatic.run(), ginsi);
        EXPECT_EQ(automatic.msa.strategy, "G-INS-i");
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, AlignmentOf,
                         ::testing::Values(Input{"Sh3Four", "sh3-4.fa"},
                                           Input{"LongNames", "sh3-12-longnames.fa"},
                                           Input{"DnaMixedCase", "dna-6-mixedcase.fa"},
                                           Input{"CarriageReturns", "sh3-4-crlf.fa"},
                                           Input{"AlreadyAligned", "sh3-4-aligned.fa"},
                                           Input{"FamilyOf40", nullptr, 40, 60}),
                         RowName());

struct Threshold {
    const char* name;
    int count, length;
    const char* strategy;
};

class AutoOnARealInput : public ::testing::TestWithParam<Threshold> {};

TEST_P(AutoOnARealInput, CountsItAtTheThresholds) {
    const Threshold& c = GetParam();
    QTemporaryDir dir;
    const QString input = writeFamily(dir, "family.fa", c.count, c.length);
    RecordingEngine engine;
    MafftEngine real;
    // The recorder gets the real binding for counting, so the strategy follows from MAFFT's own
    // count of the file.
    engine.realCount = &real;
    DriverRun run("auto", FromFile{input});
    run.run(engine);
    EXPECT_EQ(run.msa.strategy, c.strategy);
    // The count has to come first, because the choice of strategy depends on it.
    EXPECT_EQ(engine.routines().first(), "countlen");
}

// The rows sit on both sides of each limit: 199 and 200 sequences of 20 letters, then 9999 and
// 10000 letters in 2 sequences. Reaching either limit alone is enough for FFT-NS-1.
INSTANTIATE_TEST_SUITE_P(Sizes, AutoOnARealInput,
                         ::testing::Values(Threshold{"Sequences199", 199, 20, "G-INS-i"},
                                           Threshold{"Sequences200", 200, 20, "FFT-NS-1"},
                                           Threshold{"Length9999", 2, 9999, "G-INS-i"},
                                           Threshold{"Length10000", 2, 10000, "FFT-NS-1"}),
                         RowName());

TEST(Alignment, ProgressArrivesWhileTheEngineRunsAndPreHoldsOnlyTheAlignment) {
    QTemporaryDir dir;
    const QString input = writeFamily(dir, "large.fa", 400, 120);
    DriverRun run("fftns1", FromFile{input});
    // Starts as false, so a run that reports no progress at all fails too.
    bool preWasEmptyAtFirstProgress = false;
    // The size is looked at only while writes is empty, which relies on the stream calling onWrite
    // before it records the text. QFileInfo gives size 0 for a missing file as well, so pre need
    // not exist yet.
    run.progress->onWrite = [&](const QString&) {
        if (run.progress->writes.isEmpty())
            preWasEmptyAtFirstProgress = QFileInfo(run.dir->path() + "/pre").size() == 0;
    };
    const QByteArray pre = run.run();
    EXPECT_TRUE(preWasEmptyAtFirstProgress);
    // Progress is relayed in gathered pieces, as many as the timing makes: more than one.
    EXPECT_GT(run.progress->writes.size(), 1);
    EXPECT_TRUE(run.progress->text().contains("STEP"));
    EXPECT_TRUE(pre.startsWith(">s0\n"));
    // S, T, E and P are also letters of the generated proteins. Another family size gives other
    // sequences, which could hold this run of letters by chance.
    EXPECT_FALSE(pre.contains("STEP"));
    EXPECT_EQ(pre, mafftCommand(kFftns1, input));
}

// Texts in which no line starts a FASTA record, from no bytes at all to letters without a header.
struct NoSequence {
    const char* name;
    QByteArray text;
};

class AnInputWithoutSequences : public ::testing::TestWithParam<NoSequence> {};

TEST_P(AnInputWithoutSequences, IsAnErrorNotAnEmptySuccess) {
    QTemporaryDir dir;
    const QString input = dir.filePath("none.fa");
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    file.write(GetParam().text);
    // Closed by hand because the runs below read the file while this object is still in scope.
    file.close();
    for (const char* strategy : {"fftns1", "ginsi", "auto"}) {
        SCOPED_TRACE(strategy);
        DriverRun run(strategy, FromFile{input});
        try {
            run.run();
            // Reached only when the run did not throw, which is the empty success the test
            // forbids.
            ADD_FAILURE() << "succeeded";
        } catch (const ValueError& e) {
            EXPECT_TRUE(e.message().startsWith("MAFFT found no sequence in the input."))
                << e.what();
        }
        // After the failure no result may be left that a caller could take for an alignment.
        EXPECT_TRUE(run.msa.results.isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, AnInputWithoutSequences,
                         ::testing::Values(NoSequence{"Empty", ""},
                                           NoSequence{"LettersWithoutAName", "ACDEFGHIK\nLMNPQ\n"},
                                           NoSequence{"BlankLines", "\n  \n"}),
                         RowName());
