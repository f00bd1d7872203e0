// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// What tandelo-align leaves when it cannot clean up: a run killed outright
// leaves its working directory and output placeholder to the next start, which
// removes them but never a live run's; a run out of memory says so and leaves
// nothing; a quiet failure names no directory that is gone.
#include "stelvane/tandelo/cli/clifixture.h"

#include <csignal>

using namespace testing_support;

namespace {

class Leftovers : public Cli {
protected:
    // The working directories in the private TMPDIR.
    QStringList workDirs() const { return QDir(tmp_.path()).entryList({"mafft_*"}, QDir::Dirs); }
};

}  // namespace

TEST_F(Leftovers, AKilledRunsDirectoryAndPlaceholderGoAtTheNextStartButALiveRunsStay) {
    // Single-threaded, so that the runs last as long on any number of processors.
    const QString input = busyInput();
    Running live({"-s", "ginsi", "--threads", "0", "-o", scratch("live.fa"), input}, inScratch());
    ASSERT_TRUE(becomesBusy(live)) << live.err.toStdString();
    // Stopped, it lives on whatever its engine does meanwhile.
    ::kill(live.pid(), SIGSTOP);
    ASSERT_EQ(workDirs().size(), 1);
    const QString liveDir = QDir(tmp_.path()).filePath(workDirs().first());

    Running killed({"-s", "ginsi", "--threads", "0", "-o", scratch("killed.fa"), input},
                   inScratch());
    QString killedDir;
    ASSERT_TRUE(killed.waitFor([&] {
        for (const QString& name : workDirs())
            if (QDir(tmp_.path()).filePath(name) != liveDir)
                killedDir = QDir(tmp_.path()).filePath(name);
        return killed.err.contains("All-to-all") && !killedDir.isEmpty() &&
               !processesWorkingIn(killedDir).isEmpty();
    })) << killed.err.toStdString();
    ::kill(killed.pid(), SIGKILL);
    EXPECT_EQ(killed.finish(), 128 + SIGKILL);
    // The engine ends with it; what it worked in stays.
    EXPECT_TRUE(eventually([&] { return processesWorkingIn(killedDir).isEmpty(); }));
    ASSERT_TRUE(QFileInfo::exists(killedDir));
    ASSERT_TRUE(QFileInfo::exists(scratch("killed.fa")));

    const Outcome next = run({"-s", "fftns1", dataFile("sh3-4.fa")});
    EXPECT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(killedDir));
    EXPECT_FALSE(QFileInfo::exists(scratch("killed.fa")));
    EXPECT_TRUE(QFileInfo::exists(liveDir + "/infile"));
    EXPECT_TRUE(QFileInfo::exists(scratch("live.fa")));

    ::kill(live.pid(), SIGTERM);
    ::kill(live.pid(), SIGCONT);
    EXPECT_EQ(live.finish(), 128 + SIGTERM);
    // Its own directory gone too: the fixture checks.
}

// Under a limit on the address space (ulimit -v), an endless standard input
// runs out of memory long before any limit of the program's own.
TEST_F(Leftovers, RunningOutOfMemorySaysSoAndLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
    Running running(Shell{"yes '>a' | (ulimit -v 300000 && exec \"$ALIGN\" -s fftns1 -)"}, {},
                    inScratch());
    EXPECT_EQ(running.finish(), 1) << running.err.toStdString();
    EXPECT_TRUE(lastLine(running.err)
                    .startsWith("tandelo-align: Not enough memory to read the input from standard "
                                "input ("))
        << running.err.toStdString();
    EXPECT_FALSE(running.err.contains("bad_alloc")) << running.err.toStdString();
    EXPECT_TRUE(workDirs().isEmpty());
}

// A run that completed and then failed to write its alignment: the engine's
// report is no reason, and its "Results:" directory is removed by then.
TEST_F(Leftovers, AQuietFailureNamesNoDirectoryThatIsGone) {
    const Outcome failed =
        run({"--quiet", "-s", "fftns1", "-o", "/dev/full", dataFile("sh3-4.fa")});
    EXPECT_EQ(failed.code, 1);
    EXPECT_FALSE(failed.err.contains("Results:")) << failed.err.toStdString();
    EXPECT_EQ(failed.err, "tandelo-align: Cannot write to /dev/full: No space left on device\n");
}
