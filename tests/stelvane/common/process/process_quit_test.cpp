// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "process_support.h"

#include "stelvane/common/io/fileio.h"
#include "stelvane/common/process/childrole.h"
#include "support/processes.h"
#include "support/rownames.h"

#include <unistd.h>
#include <QDir>
#include <QTemporaryDir>
#include <functional>

using namespace stelvane;
using namespace stelvane::testing;
using testing_support::Children;
using testing_support::children;
using testing_support::entries;

namespace {

// Checks that ending a runner early, by quit(), by destruction or through the death of its parent
// process, also ends the child and the program that the child started. The runs use the endless
// job, whose first line carries both pids; the tests wait for that line, end the runner, and then
// poll until both processes are gone. A run that was quit must produce no outcome, only the
// thread's finish. The last test repeats quits and complete runs and compares the resources in use
// with a count taken beforehand.
const QStringList kFinished{"finished"};

// Start, let the child report (or not), quit: no outcome, the thread finishes.
void startAndQuit(bool letItStart) {
    // false keeps the job from starting a program of its own.
    Process runner("test.long", {false});
    auto capture = std::make_shared<Capture>();
    runner.setStream(capture);
    Watch watch(runner);
    runner.start();
    // Without this wait, quit() may meet the child at any point of its start.
    if (letItStart) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return capture->ready().has_value(); }, 120000));
    }
    runner.quit();
    EXPECT_TRUE(watch.finished());
    EXPECT_EQ(watch.outcome.events, kFinished);
}

void completeRun() {
    Process runner("test.write_and_return", {}, {{"lines", 5}});
    runner.setStream(std::make_shared<Capture>());
    EXPECT_EQ(runToEnd(runner).events, QStringList({"done", "finished"}));
}

// One row per way of ending a runner. When destroy is true, quit is left empty and must not be
// called.
struct Ending {
    const char* name;
    bool destroy;
    std::function<void(Process&)> quit;
};

}  // namespace

class ProcessEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(ProcessEnding, EndsTheChildAndWhatItStarted) {
    auto runner = std::make_unique<Process>("test.long", QVariantList{true});
    auto capture = std::make_shared<Capture>();
    runner->setStream(capture);
    Watch watch(*runner);
    runner->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture->ready().has_value(); }, 120000));
    const auto [child, sleeper] = *capture->ready();
    // Both must be seen running first; otherwise the final check would pass without anything
    // having been ended.
    ASSERT_TRUE(child > 0 && sleeper > 0 && !gone(child) && !gone(sleeper));
    if (GetParam().destroy) {
        // The signals go away with their sender, so no finish is awaited here and only the
        // processes are checked.
        runner.reset();
    } else {
        GetParam().quit(*runner);
        EXPECT_TRUE(watch.finished());
        EXPECT_EQ(watch.outcome.events, kFinished);
    }
    // The sleeper is not a child of this process, so it may linger as a zombie, which gone()
    // accepts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone(child) && gone(sleeper); }, 30000));
}

// QuitByName looks the method up through Qt's meta-object instead of a C++ call, and must have the
// same effect.
INSTANTIATE_TEST_SUITE_P(
    Ways, ProcessEnding,
    ::testing::Values(Ending{"Quit", false, [](Process& runner) { runner.quit(); }},
                      Ending{"QuitByName", false,
                             [](Process& runner) { QMetaObject::invokeMethod(&runner, "quit"); }},
                      Ending{"Destruction", true, {}}),
    RowName());

TEST(ProcessQuit, QuitBeforeStartOrAfterTheEndChangesNothing) {
    Process runner("test.write_and_return", {}, {{"lines", 1}});
    // Must leave nothing behind that would cancel the later start.
    runner.quit();
    EXPECT_EQ(runToEnd(runner).events, QStringList({"done", "finished"}));
    runner.quit();
    // A runner runs its job once; a second start says so.
    EXPECT_EQ(runToEnd(runner).events, QStringList({"fail", "finished"}));
}

TEST(ProcessQuit, AChildEndsWhenItsParentDies) {
    QTemporaryDir dir;
    auto out = FileIO::open(dir.filePath("out"), "w");
    ChildSpec setup;
    // The relay writes its job's text to this file, the only way for the test to learn the pids of
    // processes two and three levels down.
    setup.stdoutFd = out->fileno();
    auto parent =
        startChildRole("test.relay", {{"job", "test.long"}, {"args", QVariantList{true}}}, setup);
    std::optional<std::pair<pid_t, pid_t>> pids;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Reads the whole file anew each time; a partly written line gives no value and the
            // wait goes on.
            return (pids = readyPids(FileIO::open(dir.filePath("out"), "r")->readAll()))
                .has_value();
        },
        120000));
    const auto [child, sleeper] = *pids;
    ASSERT_TRUE(!gone(child) && !gone(sleeper));
    // SIGKILL leaves the parent no chance to clean up, so its child and the sleeper have to end
    // without its help.
    parent->terminate();
    EXPECT_EQ(parent->wait(), -SIGKILL);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone(child) && gone(sleeper); }, 30000));
}

TEST(ProcessQuit, RepeatedRunsLeakNoDescriptorsThreadsProcessesOrDirectories) {
    // Children inherit TMPDIR: whatever a run leaves there would show.
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    struct Restore {
        const QByteArray& old;
        // A null value means that the variable was not set, which differs from set but empty, so
        // it is removed again. As a destructor this also runs when an assertion leaves the test
        // early.
        ~Restore() { old.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", old); }
    } restore{oldTmp};

    startAndQuit(true);  // first uses allocate for good (thread storage, caches)
    completeRun();
    // Counted only after one run of each kind, so that lasting first-use allocations are part of
    // the baseline.
    const int fds = entries("/proc/self/fd"), tasks = testing_support::ownThreads();
    // Odd rounds wait for the child's report and even ones quit at once, 25 of each.
    for (int i = 0; i < 50; ++i) startAndQuit(i % 2 == 1);
    for (int i = 0; i < 50; ++i) completeRun();

    // A finished thread's task may linger a moment after wait() returns, and one
    // counted at the start may have ended since: a leak shows as more, never fewer.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return entries("/proc/self/fd") <= fds && testing_support::ownThreads() <= tasks; },
        10000))
        << "descriptors " << fds << " -> " << entries("/proc/self/fd") << ", threads " << tasks
        << " -> " << testing_support::ownThreads();
    // Looks for children of either sort: still running, or ended but never reaped.
    const Children left = children();
    EXPECT_EQ(left.live, 0);
    EXPECT_EQ(left.zombies, 0);
    EXPECT_EQ(entries(tmp.path()), 0);
}
