// The driver over MAFFT's real programs gives the `mafft` command's alignment
// byte for byte, and shows progress while it runs.
#include "realrun.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>

using namespace testing_support;

namespace {

// `count` related protein sequences of `length` letters, reproducible.
QString writeFamily(const QTemporaryDir& dir, const QString& name, int count, int length) {
    QRandomGenerator random(count * 100003u + uint(length));
    const QByteArray letters = "ACDEFGHIKLMNPQRSTVWY";
    QByteArray base;
    for (int i = 0; i < length; ++i) base.append(letters[random.bounded(20)]);
    QByteArray text;
    for (int s = 0; s < count; ++s) {
        QByteArray seq = base;
        for (int m = 0; m < length / 8; ++m)
            seq[random.bounded(length)] = letters[random.bounded(20)];
        text += ">s" + QByteArray::number(s) + "\n" + seq + "\n";
    }
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

}  // namespace

// Threaded or not, against the unthreaded command: the threads may only make it faster.
TEST(Alignment, IdenticalToTheMafftCommandForEachStrategyWithAndWithoutThreads) {
    QTemporaryDir families;
    const QString inputs[] = {
        dataFile("sh3-4.fa"),           dataFile("sh3-12-longnames.fa"),
        dataFile("dna-6-mixedcase.fa"), dataFile("sh3-4-crlf.fa"),
        dataFile("sh3-4-aligned.fa"),   writeFamily(families, "family-40.fa", 40, 60)};
    for (const QString& name : inputs) {
        QTemporaryDir dir;
        // Our runs get the file as it is; the command gets the same text without
        // carriage returns, since it would keep them in the names.
        const QString normalised = dir.filePath("input.fa");
        normaliseLineEnds(name, normalised);
        const QByteArray ginsi = mafftCommand(kGinsi, normalised);
        const QByteArray fftns1 = mafftCommand(kFftns1, normalised);
        ASSERT_FALSE(ginsi.isEmpty());
        for (const int threads : {0, 2, 5}) {
            EXPECT_EQ(RealRun(name, "ginsi", threads).run(), ginsi) << name << ", " << threads;
            EXPECT_EQ(RealRun(name, "fftns1", threads).run(), fftns1) << name << ", " << threads;
            RealRun automatic(name, "auto", threads);
            EXPECT_EQ(automatic.run(), ginsi) << name << ", " << threads;
            EXPECT_EQ(automatic.msa.strategy, "G-INS-i");
        }
    }
}

TEST(Alignment, AutoCountsTheRealInputAtTheThresholds) {
    QTemporaryDir dir;
    const struct {
        int count, length;
        const char* name;
    } cases[] = {
        {199, 20, "G-INS-i"}, {200, 20, "FFT-NS-1"}, {2, 9999, "G-INS-i"}, {2, 10000, "FFT-NS-1"}};
    for (const auto& c : cases) {
        const QString input =
            writeFamily(dir, QString("f%1x%2.fa").arg(c.count).arg(c.length), c.count, c.length);
        RecordingEngine engine;
        MafftEngine real;
        engine.realCount = &real;
        RealRun run(input, "auto");
        run.run(engine);
        EXPECT_EQ(run.msa.strategy, c.name) << c.count << " x " << c.length;
        EXPECT_EQ(engine.routines().first(), "countlen");
    }
}

TEST(Alignment, ProgressArrivesWhileTheEngineRunsAndPreHoldsOnlyTheAlignment) {
    QTemporaryDir dir;
    const QString input = writeFamily(dir, "large.fa", 400, 120);
    RealRun run(input, "fftns1");
    bool preWasEmptyAtFirstProgress = false;
    run.progress->onWrite = [&](const QString&) {
        if (run.progress->writes.isEmpty())
            preWasEmptyAtFirstProgress = QFileInfo(run.dir->path() + "/pre").size() == 0;
    };
    const QByteArray pre = run.run();
    EXPECT_TRUE(preWasEmptyAtFirstProgress);
    EXPECT_GT(run.progress->writes.size(), 20);
    EXPECT_TRUE(run.progress->text().contains("STEP"));
    EXPECT_TRUE(pre.startsWith(">s0\n"));
    EXPECT_FALSE(pre.contains("STEP"));
    EXPECT_EQ(pre, mafftCommand(kFftns1, input));
}

TEST(Alignment, AnInputWithoutSequencesIsAnErrorNotAnEmptySuccess) {
    QTemporaryDir dir;
    for (const QByteArray& text :
         {QByteArray(""), QByteArray("ACDEFGHIK\nLMNPQ\n"), QByteArray("\n  \n")}) {
        const QString input = dir.filePath("none.fa");
        QFile file(input);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        file.close();
        for (const char* strategy : {"fftns1", "ginsi", "auto"}) {
            RealRun run(input, strategy);
            try {
                run.run();
                ADD_FAILURE() << strategy << " succeeded on " << text.constData();
            } catch (const ValueError& e) {
                EXPECT_TRUE(e.message().startsWith("MAFFT found no sequence in the input."))
                    << e.what();
            }
            EXPECT_TRUE(run.msa.results.isNull());
        }
    }
}
