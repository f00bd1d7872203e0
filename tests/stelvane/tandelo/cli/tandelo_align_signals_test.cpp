// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align under signals: an ending signal ends the engine with the run,
// removes the working directory and leaves the output as it was; an engine
// program's death is said on a line of its own; a broken or stalled output
// pipe ends the run; a stop stops the engine too, unless no shell is left to
// continue it; a terminal with tostop stops nothing.
#include "stelvane/tandelo/cli/clifixture.h"
#include "support/rownames.h"

#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>

using namespace testing_support;

namespace {

// The state letter of a process ("R", "S", "T" for stopped, ...).
char stateOf(pid_t pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return '?';
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1).at(0);
}

// The engine program of that name at work in `dir`, or 0.
pid_t engineProgram(const QString& dir, const QByteArray& name) {
    for (const QString& pid : processesWorkingIn(dir)) {
        QFile comm(QString("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name) return pid.toInt();
    }
    return 0;
}

struct SignalRow {
    const char* name;
    const char* shell;  // how the program is started ("$@": its arguments); null: directly
    QList<int> sent;    // in this order
    int ending;         // the signal that ends it
};

class EndingSignal : public Cli, public ::testing::WithParamInterface<SignalRow> {};

const SignalRow kSignalRows[] = {
    {"Terminate", nullptr, {SIGTERM}, SIGTERM},
    {"Interrupt", nullptr, {SIGINT}, SIGINT},
    {"HangUp", nullptr, {SIGHUP}, SIGHUP},
    {"Quit", nullptr, {SIGQUIT}, SIGQUIT},
    // Ignored at the start (nohup, trap), they stay ignored: only the TERM after them counts.
    {"IgnoredAtTheStartStayIgnored",
     "trap '' HUP INT && exec \"$ALIGN\" \"$@\"",
     {SIGHUP, SIGINT, SIGTERM},
     SIGTERM},
};

}  // namespace

TEST_P(EndingSignal, EndsTheEngineRemovesTheDirectoryAndKeepsTheOutput) {
    const SignalRow& row = GetParam();
    const QString out = file("out.fas", "keep me");
    const QStringList args{"-s", "ginsi", "-o", out, busyInput()};
    const auto running = row.shell ? std::make_unique<Running>(Shell{row.shell}, args, inScratch())
                                   : std::make_unique<Running>(args, inScratch());
    ASSERT_TRUE(becomesBusy(*running)) << running->err.toStdString();
    for (const int signal : row.sent) ::kill(running->pid(), signal);
    EXPECT_EQ(running->finish(), 128 + row.ending);
    EXPECT_EQ(readAll(out), "keep me");
    // No engine program and no working directory: the fixture checks.
}

INSTANTIATE_TEST_SUITE_P(Cases, EndingSignal, ::testing::ValuesIn(kSignalRows), RowName());

TEST_F(Cli, AnEngineProgramsDeathIsSaidOnALineOfItsOwn) {
    Running running({"-s", "ginsi", busyInput()}, inScratch());
    ASSERT_TRUE(becomesBusy(running));
    const pid_t tbfast = engineProgram(tmp_.path(), "tbfast");
    ASSERT_GT(tbfast, 0);
    ::kill(tbfast, SIGKILL);  // in the middle of a progress line
    EXPECT_EQ(running.finish(), 1);
    EXPECT_TRUE(
        lastLine(running.err).startsWith("tandelo-align: MAFFT's tbfast was killed by signal 9"))
        << running.err.right(300).toStdString();
}

TEST_F(Cli, ABrokenOrStalledOutputPipeEndsTheProgramCleanly) {
    const QString big = file("big.fa", proteinFamily(300, 200));
    Running broken(
        Shell{"\"$ALIGN\" -s fftns1 \"$1\" | head -c 1 > /dev/null; exit ${PIPESTATUS[0]}"}, {big},
        inScratch());
    EXPECT_EQ(broken.finish(), 128 + SIGPIPE);

    // A reader that never reads: the alignment fills the pipe and the write blocks.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const UniqueFd reader(fds[0]), writer(fds[1]);
    Running::Setup setup = inScratch();
    setup.stdoutFd = writer.get();
    Running stalled({"-s", "fftns1", big}, setup);
    const int capacity = ::fcntl(reader.get(), F_GETPIPE_SZ);
    ASSERT_TRUE(stalled.waitFor([&] {
        int buffered = 0;
        return ::ioctl(reader.get(), FIONREAD, &buffered) == 0 && buffered >= capacity;
    }));
    ::kill(stalled.pid(), SIGTERM);
    EXPECT_EQ(stalled.finish(30000), 128 + SIGTERM);
}

TEST_F(Cli, AStopFromTheTerminalStopsTheEngineAndAContinueResumesIt) {
    Running::Setup job = inScratch();
    job.ownGroup = true;
    Running running({"-s", "ginsi", busyInput()}, job);
    ASSERT_TRUE(becomesBusy(running));
    // The program, its child and the engine program: all stopped, or none.
    const auto stopped = [&](bool all) {
        QStringList pids = processesWorkingIn(tmp_.path());
        pids << QString::number(running.pid());
        // An engine program that ended just then stays a zombie while its parent is
        // stopped, or is gone by the time it is looked at.
        return std::all_of(pids.begin(), pids.end(), [&](const QString& pid) {
            const char state = stateOf(pid.toInt());
            return state == 'Z' || state == '?' || (state == 'T') == all;
        });
    };
    // Who is in which state, should a wait fail.
    const auto states = [&] {
        QStringList seen;
        for (const QString& pid : processesWorkingIn(tmp_.path()) << QString::number(running.pid()))
            seen << pid + ":" + QChar(stateOf(pid.toInt()));
        return seen.join(' ').toStdString();
    };
    ::kill(running.pid(), SIGTSTP);
    EXPECT_TRUE(running.waitFor([&] { return stopped(true); }, 10000)) << states();
    ::kill(running.pid(), SIGCONT);
    EXPECT_TRUE(running.waitFor([&] { return stopped(false); }, 10000)) << states();
    ::kill(running.pid(), SIGTERM);
    EXPECT_EQ(running.finish(), 128 + SIGTERM);
}

// With no shell left to continue it (setsid: a group of its own in a session of
// its own), the system discards a stop; the engine must not stay stopped either.
TEST_F(Cli, AStopInAnOrphanedGroupStopsNothing) {
    const QString input = busyInput();
    Running running(Shell{"exec setsid \"$ALIGN\" -s ginsi -o got \"$1\""}, {input}, inScratch());
    ASSERT_TRUE(becomesBusy(running));
    ::kill(running.pid(), SIGTSTP);
    EXPECT_EQ(running.finish(60000), 0) << running.err.right(300).toStdString();
    EXPECT_EQ(readAll(scratch("got")), mafftCommand(kGinsi, input));
}

TEST_F(Cli, ARunFinishesTheSameOnATerminalWithTostop) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const UniqueFd ownMaster(master);
    UniqueFd ownSlave(slave);
    termios modes{};
    ASSERT_EQ(::tcgetattr(slave, &modes), 0);
    modes.c_lflag |= TOSTOP;
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &modes), 0);
    Running::Setup setup = inScratch();
    setup.stdinFd = setup.stderrFd = slave;
    setup.terminal = master;
    // The terminal becomes the program's controlling one, the program its foreground.
    const QString input = dataFile("sh3-4.fa");
    Running running(Shell{"exec setsid -c \"$ALIGN\" -s ginsi -o got \"$1\""}, {input}, setup);
    ownSlave.reset();
    EXPECT_EQ(running.finish(30000), 0) << running.tty.toStdString();
    EXPECT_EQ(readAll(scratch("got")), mafftCommand(kGinsi, input));
}
