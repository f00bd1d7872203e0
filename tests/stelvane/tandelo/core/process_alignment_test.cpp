// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// A real alignment as a child-process runner's job, as the window will run it.
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/process/process.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "support/coresupport.h"
#include "support/signalwait.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <mutex>

using namespace testing_support;

namespace {

// The window's kind of run: the analysis copy reports progress on the child's standard output.
ProcessJobRegistration windowRun("test.window_run", [](const QVariantMap& state,
                                                       const QVariantList&, const QVariantMap&) {
    auto msa = MultipleSequenceAlignment::fromVariant(state);
    msa->log = standardStreams().stream("stdout");
    msa->run();
    return QVariant(QVariantList{msa->results, msa->strategy});
});

struct Analysis {
    explicit Analysis(const MultipleSequenceAlignment& msa) : msa(msa) {}
    QVariantMap processState() const { return msa.toVariant(); }
    const MultipleSequenceAlignment& msa;
};

// Written on the watcher thread; read on this one.
struct SharedCapture : TextStream {
    void write(const QString& text) override {
        std::lock_guard lock(mutex);
        if (writes == 0 && first) first();
        if (afterOutcome) ++writesAfterOutcome;
        ++writes;
        all += text;
    }
    bool writable() const override { return true; }
    QString text() {
        std::lock_guard lock(mutex);
        return all;
    }
    std::mutex mutex;
    std::function<void()> first;
    std::atomic<bool> afterOutcome{false};
    int writes = 0, writesAfterOutcome = 0;
    QString all;
};

// A window-style run of a generated family, its working directory, runner and captured text.
struct WindowRun {
    WindowRun(const QString& strategy, int count, int length)
        : msa(input(dir, count, length)),
          work(TemporaryDirectory::make("tandelo_")),
          runner(Analysis(prepared(strategy)), "test.window_run") {}
    static QString input(const QTemporaryDir& dir, int count, int length) {
        const QString path = dir.filePath("family.fa");
        FileIO::open(path, "w")->writeBytes(proteinFamily(count, length));
        return path;
    }
    const MultipleSequenceAlignment& prepared(const QString& strategy) {
        msa.setStrategyKey(strategy);
        msa.target = work->path();
        return msa;
    }
    QTemporaryDir dir;
    MultipleSequenceAlignment msa;
    TemporaryDirectoryPtr work;
    Process runner;
    std::shared_ptr<SharedCapture> capture = std::make_shared<SharedCapture>();
};

}  // namespace

TEST(ProcessAlignment, ProgressStreamsWhileTheEngineRunsAndAllOfItBeforeDone) {
    WindowRun run("fftns1", 400, 120);
    auto& [dir, msa, work, runner, capture] = run;
    std::atomic<bool> preEmptyAtFirstWrite{false};
    capture->first = [&] { preEmptyAtFirstWrite = QFileInfo(work->path() + "/pre").size() == 0; };
    runner.setStream(capture);
    QObject::connect(
        &runner, &Process::done, &runner, [&] { capture->afterOutcome = true; },
        Qt::DirectConnection);
    QSignalSpy done(&runner, &Process::done), failed(&runner, &Process::fail),
        errors(&runner, &Process::error);
    runner.start();
    ASSERT_TRUE(waitForCount(done, 1, 120000));
    EXPECT_TRUE(runner.wait(10000));
    EXPECT_TRUE(failed.isEmpty() && errors.isEmpty());
    EXPECT_EQ(done.first().first().toList(), QVariantList({work->path(), "FFT-NS-1"}));
    EXPECT_TRUE(preEmptyAtFirstWrite);
    EXPECT_EQ(capture->writesAfterOutcome, 0);
    const QString text = capture->text();
    // Progress is relayed in gathered pieces, as many as the timing makes: more than one.
    EXPECT_GT(capture->writes, 1);
    EXPECT_LT(text.indexOf("STEP"), text.indexOf("Strategy: FFT-NS-1\n"));
    EXPECT_TRUE(text.endsWith(QString("Results: %1\n").arg(work->path())));
    EXPECT_EQ(readAll(work->path() + "/pre"), mafftCommand(kFftns1, msa.file));
}

TEST(ProcessAlignment, QuitDuringGinsiEndsTheEngineAndReportsNothing) {
    WindowRun run("ginsi", 80, 400);
    auto& [dir, msa, work, runner, capture] = run;
    runner.setStream(capture);
    QSignalSpy done(&runner, &Process::done), failed(&runner, &Process::fail),
        errors(&runner, &Process::error), finished(&runner, &QThread::finished);
    runner.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture->text().contains("All-to-all"); }, 60000));
    ASSERT_FALSE(processesWorkingIn(work->path()).isEmpty());  // tbfast is at work
    runner.quit();
    ASSERT_TRUE(waitForCount(finished, 1, 30000));
    // Killed programs may take a moment to be gone; wait for that, boundedly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return processesWorkingIn(work->path()).isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(done.isEmpty() && failed.isEmpty() && errors.isEmpty());
}
