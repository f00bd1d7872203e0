// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Runs from the window that end otherwise than well: cancelled, failed, killed,
// silent; the working directories they leave; and what a run costs in resources.
#include "window_support.h"

#include "stelvane/common/process/process.h"
#include "support/coresupport.h"
#include "support/processes.h"
#include "support/rownames.h"

#include <csignal>
#include <cstdlib>

using namespace window_support;
using namespace testing_support;

namespace {

// Drives alignment runs through the window and checks how they end: its state and page, the boxes
// it shows, the log, the working directories and the child processes. Two job names registered
// here take the aligner's place when a test assigns them to runs()->job before it triggers a run.
// The RunTest fixture carries the shared steps, where startBusyRun brings a run to visible
// progress and cancel answers the question that stopping raises. A box responder has to exist
// before the action that opens its box, as the answer is given while that action runs.
ProcessJobRegistration silentExit("test.window.silent_exit",
                                  [](const QVariantList&, const QVariantMap&) -> QVariant {
                                      // _Exit ends the process at once, without destructors or
                                      // exit handlers, so no result is sent back although the exit
                                      // status is 0.
                                      std::_Exit(0);
                                  });
ProcessJobRegistration missingResults("test.window.missing_results", [](const QVariantList&,
                                                                        const QVariantMap&) {
    // The list has the shape of a good result, directory then strategy, so the job itself
    // succeeds. The failure comes later, when the window looks for the file "pre" in a directory
    // that does not exist.
    return QVariant(QVariantList{"/nonexistent/tandelo_x", "G-INS-i"});
});

// Busy enough with G-INS-i (seconds, threaded on two cores) to be caught mid-run.
const QByteArray kBusy = proteinFamily(120, 400);
// tbfast's counter of the all-to-all rows: progress, early in the run.
const QString kProgress = QStringLiteral(" / 120");
const QByteArray kSmall = ">a\nACDEFGHIKLMNPQ\n>b\nACDEFGKLMNPQ\n>c\nACDFGHIKLMNQ\n";

class RunTest : public WindowTest {
public:
    // Starts G-INS-i on the busy family and returns once MAFFT reports progress.
    void startBusyRun() {
        openFile(writeFile("busy.fa", kBusy));
        probe().radio("ginsi")->click();
        probe().commands().run->trigger();
        ASSERT_TRUE(inState("running"));
        // qWaitFor keeps the event loop turning while it polls, which the log needs to receive
        // text. The ASSERT macros return from this helper alone and need it to return void.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return probe().textLogger()->toPlainText().contains(kProgress); }, 60000));
        ASSERT_TRUE(inState("running"));  // the progress came while the child runs
    }
    void cancel() {
        MessageBoxResponder yes(QMessageBox::Yes);
        probe().commands().stop->trigger();
        EXPECT_EQ(yes.texts(), QStringList{"Cancel ongoing analysis?"});
    }
    bool engineGone(const QString& dir) {
        return QTest::qWaitFor([&] { return processesWorkingIn(dir).isEmpty(); }, 10000);
    }
};

}  // namespace

TEST_F(RunTest, CancelStopsTheEngineAndDeletesTheDirectory) {
    startBusyRun();
    const QString cancelled = probe().runs()->directory();
    // Shows that the check sees the engine while it runs; without this, engineGone could pass on a
    // path where nothing had ever worked.
    ASSERT_FALSE(processesWorkingIn(cancelled).isEmpty());
    cancel();
    // Checked with no wait: the window is idle as soon as cancel() returns, while the engine may
    // still be ending.
    EXPECT_TRUE(inState("idle/input.file") && inState("idle/output.none"));
    EXPECT_EQ(viewOf(*window).value("page"), "output");
    EXPECT_TRUE(engineGone(cancelled));
    // Once nothing works in it, not at the next run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QDir(cancelled).exists(); }, 10000));

    openFile(writeFile("small.fa", kSmall));
    EXPECT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    EXPECT_TRUE(inState("idle/output.complete"));
}

TEST_F(RunTest, OutcomesOfACancelledRunAreDropped) {
    openFile(writeFile("small.fa", kSmall));
    ASSERT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    const QString results = probe().runs()->analysis().results;
    startBusyRun();
    cancel();
    // A result the window could show, had it not been cancelled.
    QTemporaryDir late;
    FileIO::open(late.filePath("pre"), "w")->writeBytes(">late\nAC-D\n>later\nACKD\n");
    MessageBoxResponder any(QMessageBox::Ok);
    // The runner outlives the cancel, so its signals can be emitted by hand to imitate messages
    // already under way: a result, an exception and an error number.
    Process* runner = probe().runs()->child();
    emit runner->done(QVariantList{late.path(), "G-INS-i"});
    emit runner->fail(std::make_shared<RuntimeError>("late"));
    emit runner->error(1);
    drainEvents();
    // Wait for the real end of the runner too, then drain again, so that its own last signals have
    // had their chance before the checks.
    EXPECT_TRUE(QTest::qWaitFor([runner] { return runner->isFinished(); }, 10000));
    drainEvents();
    settle();
    EXPECT_EQ(any.texts(), QStringList());
    // The view is empty although analysis() still describes the FFT-NS-1 run: the earlier
    // alignment is no longer shown, but its record is kept.
    EXPECT_EQ(probe().textOutput()->toPlainText(), "");
    EXPECT_EQ(probe().runs()->analysis().results, results);
    EXPECT_EQ(probe().runs()->analysis().strategy, "FFT-NS-1");
    EXPECT_TRUE(inState("idle/output.none"));
}

TEST_F(RunTest, ACancelAfterAFailedRunClaimsNoError) {
    openFile(writeFile("busy.fa", kBusy));
    probe().runs()->job = "test.window.missing_results";
    ASSERT_EQ(runToEnd("ginsi").value(0), "An exception occured:");
    ASSERT_TRUE(inState("idle/output.failed"));
    probe().runs()->job = RunPart::alignmentJob;
    probe().commands().run->trigger();
    // The failed job wrote no progress, so this text can come from the second run alone.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return probe().textLogger()->toPlainText().contains(kProgress); }, 60000));
    cancel();
    EXPECT_TRUE(inState("idle/output.failed"));  // the page the run left, with its log
    EXPECT_EQ(viewOf(*window).value("output footer"), "The run was cancelled.");
}

TEST_F(RunTest, SuccessReplacesTheShownResultsAndClosingRemovesEverything) {
    openFile(writeFile("small.fa", kSmall));
    ASSERT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    const QString first = probe().runs()->resultsDirectory();
    ASSERT_EQ(runToEnd("ginsi"), QStringList{"Alignment complete."});
    EXPECT_FALSE(QDir(first).exists());
    EXPECT_EQ(probe().runs()->analysis().results, probe().runs()->resultsDirectory());
    EXPECT_EQ(workingDirectories().size(), 1);
    window.reset();
    EXPECT_EQ(workingDirectories(), QStringList());
}

namespace {

struct FailureRow {
    const char* name;
    QByteArray input;
    QString job;
    // Called right after the run is triggered, to disturb it; an empty function leaves the run to
    // itself.
    std::function<void(RunTest&)> during;
    QString expected;  // part of the failure box's message
};

class RunFailure : public RunTest, public ::testing::WithParamInterface<FailureRow> {};

}  // namespace

TEST_P(RunFailure, ShowsItsReasonAndKeepsTheLogInFront) {
    const FailureRow& c = GetParam();
    openFile(writeFile("input.fa", c.input));
    probe().runs()->job = c.job;
    QString message;
    MessageBoxResponder answer([&](QMessageBox* box) {
        message = box->text() + " " + box->informativeText();
        box->accept();
    });
    probe().radio("ginsi")->click();
    probe().commands().run->trigger();
    if (c.during) c.during(*this);
    // The wait is for the state and not for a box, so a row that ends without a box fails on the
    // message check below instead of timing out.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !inState("running"); }, 120000));
    EXPECT_TRUE(message.startsWith("An exception occured: ")) << message;
    EXPECT_TRUE(message.contains(c.expected)) << message;
    EXPECT_TRUE(inState("idle/output.failed"));
    EXPECT_EQ(viewOf(*window).value("page"), "log");
    if (c.input.contains('U')) {  // MAFFT's own words stay in the log
        EXPECT_TRUE(probe().textLogger()->toPlainText().contains("Illegal character U"));
    }
    EXPECT_EQ(viewOf(*window).value("save"), "shown disabled");
    EXPECT_TRUE(probe().runs()->analysis().results.isNull());
}

// In the first row sequence a is ACDEUUUUUUKLM: four letters precede the first U, so the message,
// counting from 1, says position 5. The killed and the silent child share one message, since
// neither hands back a reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunFailure,
    ::testing::Values(
        FailureRow{"AnInputMafftRejects",
                   ">a\nACDEUUUUUUKLM\n>b\nACDEKLM\n",
                   RunPart::alignmentJob,
                   {},
                   // MAFFT's "Illegal character U" said as what it is and where, for a person.
                   "The sequences contain the letter \"U\" (first in sequence \"a\", at position "
                   "5), which MAFFT does not align."},
        FailureRow{"TheChildKilled", kBusy, RunPart::alignmentJob,
                   [](RunTest& t) {
                       ASSERT_TRUE(QTest::qWaitFor(
                           [&t] {
                               return t.probe().textLogger()->toPlainText().contains(kProgress);
                           },
                           60000));
                       // SIGKILL cannot be caught, so the child has no chance to report anything.
                       for (const QString& pid : children().pids) ::kill(pid.toInt(), SIGKILL);
                   },
                   "MAFFT internal error, please check logs."},
        FailureRow{"TheChildEndsWithoutAWord",
                   kSmall,
                   "test.window.silent_exit",
                   {},
                   "MAFFT internal error, please check logs."},
        FailureRow{"TheResultCannotBeShown",
                   kSmall,
                   "test.window.missing_results",
                   {},
                   "/nonexistent/tandelo_x/pre"}),
    RowName());

TEST_F(RunTest, AWorkingDirectoryThatCannotBeMadeStartsNoChild) {
    openFile(writeFile("small.fa", kSmall));
    // TMPDIR names a regular file, so no directory can be created below it, and the run has to
    // fail before a child is started.
    qputenv("TMPDIR", writeFile("not-a-folder", "x").toLocal8Bit());
    MessageBoxResponder ok(QMessageBox::Ok);
    probe().commands().run->trigger();
    EXPECT_EQ(ok.texts(), QStringList{"An exception occured:"});
    EXPECT_TRUE(inState("idle/input.file"));
    EXPECT_EQ(probe().runs()->child(), nullptr);
    EXPECT_EQ(children().live, 0);
}

TEST_F(RunTest, CloseWhileRunningNoThenYesLeavesTheWindowOpenAndTheEngineStopped) {
    startBusyRun();
    const QString dir = probe().runs()->directory();
    {
        MessageBoxResponder no(QMessageBox::No);
        window->reject();
    }
    EXPECT_TRUE(inState("running"));
    EXPECT_FALSE(processesWorkingIn(dir).isEmpty());
    {
        MessageBoxResponder yes(QMessageBox::Yes);
        window->reject();
    }
    // Yes ends the run but not the window; closing takes another reject, which asks a different
    // question.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(inState("idle"));
    EXPECT_TRUE(engineGone(dir));
    MessageBoxResponder no(QMessageBox::No);
    window->reject();
    EXPECT_EQ(no.texts(), QStringList{"Are you sure you want to quit?"});
}

TEST_F(RunTest, RepeatedRunsAndCancelsLeakNothing) {
    openFile(writeFile("small.fa", kSmall));
    const QString busy = writeFile("busy.fa", kBusy);
    // With true, small.fa runs to its end. With false, the busy family is cancelled without
    // waiting for progress, so the cancel falls early in the child's life.
    const auto cycle = [this, &busy](bool complete) {
        if (complete) {
            openFile(files.filePath("small.fa"));
            ASSERT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
            return;
        }
        openFile(busy);
        probe().radio("ginsi")->click();
        probe().commands().run->trigger();
        cancel();
        ASSERT_TRUE(inState("idle"));
    };
    cycle(true);  // first uses allocate for good (thread storage, caches)
    cycle(false);
    // A child still ending could hold descriptors, which would raise the baseline and hide a leak.
    ASSERT_TRUE(QTest::qWaitFor([] { return children().live == 0; }, 10000));
    const int fds = entries("/proc/self/fd"), tasks = ownThreads();
    for (int i = 0; i < 20; ++i) cycle(false);
    // The finished runs come last, so the directory of the latest one is what should remain.
    for (int i = 0; i < 20; ++i) cycle(true);
    probe().runs()->dropChild();  // the latest runner: its thread is part of the window's state

    // A leak shows as more, never fewer: a thread counted at the start may have ended.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return entries("/proc/self/fd") <= fds && ownThreads() <= tasks; }, 10000))
        << "descriptors " << fds << " -> " << entries("/proc/self/fd") << ", threads " << tasks
        << " -> " << ownThreads();
    EXPECT_TRUE(QTest::qWaitFor([] { return children().live == 0; }, 10000));
    EXPECT_EQ(children().zombies, 0);
    EXPECT_EQ(workingDirectories(),
              QStringList(QFileInfo(probe().runs()->resultsDirectory()).fileName()));
    window.reset();
    EXPECT_EQ(workingDirectories(), QStringList());
}
