// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/childprocess.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/process/childrole.h"
#include "support/nopidfd.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

using namespace stelvane;

namespace {
// Checks how child processes start, end and report, for plain programs as well as for jobs
// registered by name and run in a child role. The job bodies registered here run inside a child
// started by startChildRole, while the tests judge that child from outside by its exit status, by
// text redirected into a temporary file, or by its pid. The value a job returns is the status that
// wait() gives back, and a child ended by a signal shows as the negative signal number. The long
// sleeps stand for children that would still be running if nothing ended them.
JobRegistration exitWith("test.exit_with", [](const QVariantMap& p) { return p["code"].toInt(); });
// The exception leaves the job on purpose: the child then exits with status 1 and writes the
// message to its standard error.
JobRegistration raiser("test.raise",
                       [](const QVariantMap&) -> int { throw ValueError("bad value"); });
JobRegistration writer("test.write", [](const QVariantMap& p) {
    printOut(p["text"].toString());
    return 0;
});
// Leaves ownProcessGroup untouched for the grandchild, since the test relies on it sharing this
// job's group and being ended with it.
JobRegistration sleeper("test.sleep_with_grandchild", [](const QVariantMap&) {
    ChildSpec setup{"/bin/sleep", {"300"}};
    auto grandchild = ChildProcess::start(setup);
    // The newline marks the number as complete; the test reads until it sees one, so that it
    // doesn't take half a pid for a whole one.
    printOut(QString::number(grandchild->pid()) + "\n");
    ::pause();
    return 0;
});

bool alive(pid_t pid) {
    // Signal 0 delivers nothing and only checks that the pid exists. A zombie still exists, so
    // false here means that the child was reaped too.
    return ::kill(pid, 0) == 0;
}

bool ready(int handle, int timeoutMs) {
    // With one descriptor, poll returns 1 when it is readable, 0 on timeout and -1 on error. A
    // timeout of 0 only looks, and -1 waits without limit.
    pollfd item{handle, POLLIN, 0};
    return ::poll(&item, 1, timeoutMs) == 1;
}

// Exit handles where pidfd_open is refused: each check that fails says which by its status.
JobRegistration withoutPidfd("test.without_pidfd", [](const QVariantMap&) {
    // Comes before the first start, so that each child below is started with pidfd_open already
    // refused.
    if (!testing_support::refusePidfdOpen()) return 2;
    int fds[2];
    if (::pipe(fds) != 0) return 3;
    // The shell blocks in read until a line arrives, so the child is certain to be running at the
    // first check, whatever the timing.
    ChildSpec setup{"/bin/sh", {"-c", "read line; exit 7"}};
    setup.stdinFd = fds[0];
    auto waiting = ChildProcess::start(setup);
    ::close(fds[0]);
    if (ready(waiting->exitHandle(), 0) || !waiting->running()) return 4;
    // Releases the shell, which then exits with 7.
    if (::write(fds[1], "go\n", 3) != 3) return 5;
    if (!ready(waiting->exitHandle(), -1) || waiting->wait() != 7) return 6;
    if (!ready(waiting->exitHandle(), 0)) return 7;  // and it stays ready
    auto sleeper = ChildProcess::start({"/bin/sleep", {"300"}});
    sleeper->terminate();
    // terminate() shows up as SIGKILL, so wait() gives -9 here.
    if (sleeper->wait() != -SIGKILL) return 8;
    // A child role, which starts its own children the same way.
    if (startChildRole("test.exit_with", {{"code", 5}})->wait() != 5) return 9;
    return 0;
});

}  // namespace

TEST(ChildProcess, ReportsExitStatusesSignalsAndStartFailures) {
    EXPECT_EQ(ChildProcess::start({"/bin/true"})->wait(), 0);
    EXPECT_EQ(ChildProcess::start({"/bin/sh", {"-c", "exit 7"}})->wait(), 7);
    // $$ is the shell's own pid, so the signal ends the direct child and not something it started.
    EXPECT_EQ(ChildProcess::start({"/bin/sh", {"-c", "kill -SEGV $$"}})->wait(), -SIGSEGV);
    // A program that can't be started is reported by start() itself as an exception, not later as
    // an exit status.
    EXPECT_THROW(ChildProcess::start({"/no/such/program"}), FileError);
}

TEST(ChildProcess, ExitHandleBecomesReadyAndTheDestructorEndsARunningChild) {
    // Declared outside the block, because the child object is already gone when the pid is
    // checked.
    pid_t pid;
    {
        auto child = ChildProcess::start({"/bin/sleep", {"300"}});
        pid = child->pid();
        pollfd item{child->exitHandle(), POLLIN, 0};
        EXPECT_EQ(::poll(&item, 1, 0), 0);
        EXPECT_TRUE(child->running());
    }
    EXPECT_FALSE(alive(pid));  // ended and reaped: not even a zombie
}

TEST(ChildProcess, StandardStreamsAreHandedDownAndStdinIsTheNullDevice) {
    QTemporaryDir dir;
    auto out = FileIO::open(dir.filePath("out"), "w");
    // cat ends at once and prints nothing only if its input is the null device; an inherited
    // terminal or pipe could hold it up or add text before "done".
    ChildSpec setup{"/bin/sh", {"-c", "cat; echo done; pwd"}};
    setup.stdoutFd = out->fileno();
    setup.workingDirectory = dir.path();
    EXPECT_EQ(ChildProcess::start(setup)->wait(), 0);
    out->close();
    auto in = FileIO::open(dir.filePath("out"), "r");
    // The temporary directory may be reached through a link, while the shell prints the resolved
    // path, hence canonicalPath().
    EXPECT_EQ(in->readAll(), "done\n" + QDir(dir.path()).canonicalPath().toUtf8() + "\n");
}

TEST(ChildProcess, StartsWithNoSignalBlockedWhateverItsStarterBlocks) {
    // The starter also catches a signal: its handler must never run in the child.
    struct sigaction caught {
    }, before{};
    caught.sa_handler = [](int) {};
    ASSERT_EQ(::sigaction(SIGUSR1, &caught, &before), 0);
    sigset_t usr2, mask;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    // A signal mask survives both fork and exec, so without a reset in the child this block would
    // be passed on.
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &usr2, &mask), 0);
    QTemporaryDir dir;
    auto out = FileIO::open(dir.filePath("status"), "w");
    // grep is started directly, so /proc/self describes the very process that start() made. Where
    // SIGUSR2 is 12, a mask passed on would read 0000000000000800.
    ChildSpec setup{"/bin/grep", {"^SigBlk", "/proc/self/status"}};
    setup.stdoutFd = out->fileno();
    // Only stored here and asserted after the mask and the handler are restored, since a failing
    // ASSERT returns at once and would leave both changed for later tests.
    const int status = ChildProcess::start(setup)->wait();
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ::sigaction(SIGUSR1, &before, nullptr);
    ASSERT_EQ(status, 0);
    out->close();
    EXPECT_EQ(FileIO::open(dir.filePath("status"), "r")->readAll().toStdString(),
              "SigBlk:\t0000000000000000\n");
}

TEST(ChildRole, RunsRegisteredJobsAndReportsByExitStatus) {
    EXPECT_EQ(startChildRole("test.exit_with", {{"code", 5}})->wait(), 5);
    QTemporaryDir dir;
    auto err = FileIO::open(dir.filePath("err"), "w");
    ChildSpec setup;
    setup.stderrFd = err->fileno();
    EXPECT_EQ(startChildRole("test.raise", {}, setup)->wait(), 1);
    EXPECT_EQ(FileIO::open(dir.filePath("err"), "r")->readAll(),
              QFileInfo(executablePath()).fileName().toUtf8() + ": bad value\n");
    // An unknown job name is refused in the caller by an exception, so there is no child to wait
    // for.
    EXPECT_THROW(startChildRole("test.unknown", {}), KeyError);

    auto out = FileIO::open(dir.filePath("out"), "w");
    setup.stdoutFd = out->fileno();
    const QString big(300000, 'x');  // more than a pipe buffer holds
    EXPECT_EQ(startChildRole("test.write", {{"text", big}}, setup)->wait(), 0);
    EXPECT_EQ(FileIO::open(dir.filePath("out"), "r")->readAll().size(), big.size());
}

TEST(ChildRole, TerminatingAGroupLeaderEndsWhatItStarted) {
    QTemporaryDir dir;
    auto out = FileIO::open(dir.filePath("out"), "w");
    ChildSpec setup;
    setup.stdoutFd = out->fileno();
    // Makes the child the leader of a new group, so that ending it reaches the grandchild as well.
    setup.ownProcessGroup = true;
    auto child = startChildRole("test.sleep_with_grandchild", {}, setup);
    QByteArray pidText;
    // At most 500 rounds of 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && !pidText.endsWith('\n'); ++i) {
        ::usleep(10000);  // waits for the child's first output, not for time to pass
        pidText = FileIO::open(dir.filePath("out"), "r")->readAll();
    }
    // If no text came in time this is 0, which the next check catches before the number is used as
    // a pid.
    const pid_t grandchild = pidText.trimmed().toInt();
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(alive(grandchild));
    child->terminate();
    EXPECT_EQ(child->wait(), -SIGKILL);
    // The grandchild is not ours to reap; once the wait returns it must be gone, or
    // a zombie awaiting init: nothing of the group runs on.
    QFile stat(QString("/proc/%1/stat").arg(grandchild));
    // In /proc/<pid>/stat the state letter follows the command name in parentheses, so ") Z "
    // means a zombie. If the file can't be opened, the process is gone altogether.
    EXPECT_TRUE(!stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z "));
}

TEST(ChildProcess, WaitsStillBlockWhereTheSystemRefusesPidfds) {
    // The job returns the number of the first check that failed, for example 4 if the exit handle
    // was ready too early.
    EXPECT_EQ(startChildRole("test.without_pidfd", {})->wait(), 0);
}

TEST(ChildProcess, ASignalEndsLaterChildrenOnlyWithinAnEndingScope) {
    ChildSpec sleeper{"/bin/sleep", {"300"}}, quick{"/bin/sh", {"-c", "exit 3"}};
    // Both need a group of their own, because the handler function ends children by group.
    sleeper.ownProcessGroup = quick.ownProcessGroup = true;
    auto living = ChildProcess::start(sleeper);
    ChildProcess::killAllGroupsFromSignalHandler();
    EXPECT_EQ(living->wait(), -SIGKILL);
    EXPECT_EQ(ChildProcess::start(quick)->wait(), 3);  // no lasting latch
    {
        // A program ending on the signal: a child whose start races it is ended too.
        const ChildProcess::LateStartScope ending;
        ChildProcess::killAllGroupsFromSignalHandler();
        // Left alone, this child would exit with 3; -SIGKILL shows that the earlier signal still
        // applied to it.
        EXPECT_EQ(ChildProcess::start(quick)->wait(), -SIGKILL);
    }
    EXPECT_EQ(ChildProcess::start(quick)->wait(), 3);
}

TEST(ChildRole, AChildRunsTheRunningImageEvenWhenItsFileWasReplacedOrRemoved) {
    // First round: the file is only removed. Second round: another program takes its place under
    // the same name.
    for (const bool replace : {false, true}) {
        QTemporaryDir dir;
        const QString probe = dir.filePath("image_probe");
        ASSERT_TRUE(QFile::copy(IMAGE_PROBE, probe));
        QProcess process;
        process.start(probe);
        // The probe waits for a line before it starts its child, so the file is changed after the
        // probe has started and before its child does.
        ASSERT_TRUE(process.waitForStarted());
        // An upgrade while the program runs.
        ASSERT_TRUE(QFile::remove(probe));
        if (replace) {
            FileIO::open(probe, "w")->writeBytes("#!/bin/sh\necho another program\n");
            QFile::setPermissions(probe, QFile::ReadOwner | QFile::ExeOwner);
        }
        process.write("go\n");
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        // The script would print "another program". The name must also come out plain, although
        // Linux appends " (deleted)" to the /proc/self/exe link of a removed file.
        EXPECT_EQ(process.readAllStandardOutput(), "image_probe image\n")
            << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitCode(), 0);
    }
}
