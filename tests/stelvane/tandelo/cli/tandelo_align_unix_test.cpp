// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align as a Unix program, tried the way pipelines and hostile users
// try it: inputs that give their bytes once, outputs that are no regular
// files, full disks, closed descriptors, signals and job control. Each case
// runs the built program with a private TMPDIR and checks its exit status,
// its last line, its output against `mafft`, and that neither a working
// directory nor an engine program is left.
#include "stelvane/tandelo/cli/running.h"
#include "support/coresupport.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <QThread>
#include <csignal>

using namespace testing_support;

namespace {

// Not a regular file's kind: a device, a FIFO.
mode_t kindOf(const QString& path) {
    struct stat found {};
    return ::lstat(encodePath(path).constData(), &found) == 0 ? found.st_mode & S_IFMT : 0;
}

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

// The names in a folder as the system gives them, sorted.
QList<QByteArray> namesIn(const QByteArray& folder) {
    QList<QByteArray> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    while (const dirent* entry = dir ? ::readdir(dir.get()) : nullptr)
        if (entry->d_name[0] != '.') names << entry->d_name;
    std::sort(names.begin(), names.end());
    return names;
}

// Polls until `condition` holds, up to a deadline.
bool eventually(const std::function<bool()>& condition, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

QByteArray lastLine(const QByteArray& text) {
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.last();
}

class Unix : public ::testing::Test {
protected:
    void SetUp() override {
        oldTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
        qputenv("ALIGN", TANDELO_ALIGN);
    }
    void TearDown() override {
        qputenv("TMPDIR", oldTmp_);
        EXPECT_TRUE(QDir(tmp_.path()).isEmpty())
            << QDir(tmp_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(' ');
        // A killed program may take a moment to be gone.
        EXPECT_TRUE(eventually([&] { return processesWorkingIn(tmp_.path()).isEmpty(); }));
    }
    Running::Setup inScratch() const {
        Running::Setup setup;
        setup.directory = scratch_.path();
        return setup;
    }
    QString scratch(const QString& name) const { return QDir(scratch_.path()).filePath(name); }
    QString file(const QString& name, const QByteArray& bytes) const {
        FileIO::open(scratch(name), "w")->writeBytes(bytes);
        return scratch(name);
    }
    // A G-INS-i run busy enough to be signalled while tbfast works.
    std::unique_ptr<Running> busy(const QString& script, Running::Setup setup = {}) {
        if (setup.directory.isEmpty()) setup.directory = inScratch().directory;
        auto run = std::make_unique<Running>(
            script, QStringList{file("busy.fa", proteinFamily(60, 400))}, setup);
        EXPECT_TRUE(run->waitFor([&] {
            return run->err.contains("All-to-all") && !processesWorkingIn(tmp_.path()).isEmpty();
        }));
        return run;
    }

    QTemporaryDir tmp_, scratch_;
    QByteArray oldTmp_;
    const QString input_ = dataFile("sh3-4.fa");
    const QByteArray fftns1_ = mafftCommand(kFftns1, dataFile("sh3-4.fa"));
};

}  // namespace

TEST_F(Unix, InputsThatGiveTheirBytesOnceAreReadOnce) {
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"a pipe as /dev/stdin", "cat \"$1\" | \"$ALIGN\" -s fftns1 /dev/stdin"},
        {"a pipe as -", "cat \"$1\" | \"$ALIGN\" -s fftns1 -"},
        {"process substitution", "exec \"$ALIGN\" -s fftns1 <(cat \"$1\")"},
        {"a FIFO",
         "mkfifo in.fifo && { cat \"$1\" > in.fifo & } && exec \"$ALIGN\" -s fftns1 in.fifo"},
    };
    for (const auto& c : cases) {
        Running run(c.script, {input_}, inScratch());
        EXPECT_EQ(run.finish(), 0) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, fftns1_) << c.name;
        QFile::remove(scratch("in.fifo"));
    }
}

TEST_F(Unix, RefusalsAndUsageErrorsEndAtOnceWithTheirStatus) {
    const struct {
        const char* name;
        const char* script;
        int code;
        const char* says;
    } cases[] = {
        {"endless NUL bytes", "exec \"$ALIGN\" /dev/zero", 1, "zero is not a FASTA text file"},
        {"an empty output name", "exec \"$ALIGN\" -o '' \"$1\"", 2,
         "the output file name is empty"},
        {"an empty input name", "exec \"$ALIGN\" ''", 2, "the input file name is empty"},
        {"TMPDIR naming a missing folder", "TMPDIR=/nonexistent-$$ exec \"$ALIGN\" \"$1\"", 1,
         "(named by TMPDIR): No such file or directory. Set TMPDIR"},
    };
    const QStringList atRoot = QDir("/").entryList({"mafft_*"}, QDir::Dirs);
    for (const auto& c : cases) {
        Running run(c.script, {input_}, inScratch());
        EXPECT_EQ(run.finish(), c.code) << c.name;
        EXPECT_TRUE(lastLine(run.err).startsWith("tandelo-align: ")) << run.err.toStdString();
        EXPECT_TRUE(lastLine(run.err).contains(c.says)) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
    EXPECT_EQ(QDir("/").entryList({"mafft_*"}, QDir::Dirs), atRoot);
}

TEST_F(Unix, NamesThatAreNotUtf8OpenAndMakeExactlyTheFilesTheyName) {
    // Latin-1 names: no UTF-8 decoder gives their bytes back.
    const QByteArray folder = QFile::encodeName(scratch_.path());
    const QString in = decodePath(folder + "/caf\xe9.fa"), out = decodePath(folder + "/s\xe9.fas");
    FileIO::open(in, "w")->writeBytes(readAll(input_));
    Running run("exec \"$ALIGN\" -s fftns1 -o \"$2\" \"$1\"", {in, out}, inScratch());
    EXPECT_EQ(run.finish(), 0) << run.err.toStdString();
    EXPECT_EQ(FileIO::open(out, "r")->readAll(), fftns1_);
    EXPECT_EQ(namesIn(folder), QList<QByteArray>({"caf\xe9.fa", "s\xe9.fas"}));
    for (const QString& name : {in, out}) ::unlink(encodePath(name).constData());  // Qt could not
}

TEST_F(Unix, OutputsThatAreNoRegularFilesAreWrittenInPlace) {
    const struct {
        const char* name;
        const char* script;
        int code;
        QByteArray expected;  // what `got` holds afterwards
    } cases[] = {
        {"a FIFO",
         "mkfifo out && { cat out > got & } && \"$ALIGN\" -s fftns1 -o out \"$1\"; "
         "s=$?; wait; exit $s",
         0, fftns1_},
        {"/dev/stdout as a pipe", "\"$ALIGN\" -s fftns1 -o /dev/stdout \"$1\" | cat > got", 0,
         fftns1_},
        {"/dev/stdout appending to a file",
         "echo first > got && exec \"$ALIGN\" -s fftns1 -o /dev/stdout \"$1\" >> got", 0,
         "first\n" + fftns1_},
    };
    for (const auto& c : cases) {
        Running run(c.script, {input_}, inScratch());
        EXPECT_EQ(run.finish(), c.code) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(readAll(scratch("got")), c.expected) << c.name;
        QFile::remove(scratch("got"));
    }
    EXPECT_EQ(kindOf(scratch("out")), S_IFIFO);
    // Device nodes of our own, so that a fault could never replace the system's.
    if (::mknod(encodePath(scratch("null")).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(encodePath(scratch("full")).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "device nodes need root: " << errnoMessage().toStdString();
    Running null("exec \"$ALIGN\" -s fftns1 -o null \"$1\"", {input_}, inScratch());
    EXPECT_EQ(null.finish(), 0) << null.err.toStdString();
    Running full("exec \"$ALIGN\" -s fftns1 -o full \"$1\"", {input_}, inScratch());
    EXPECT_EQ(full.finish(), 1);
    EXPECT_TRUE(lastLine(full.err).endsWith("No space left on device")) << full.err.toStdString();
    EXPECT_EQ(kindOf(scratch("null")), S_IFCHR);
    EXPECT_EQ(kindOf(scratch("full")), S_IFCHR);
}

TEST_F(Unix, AFullDiskIsAnIncompleteAlignmentNotASuccess) {
    // Files may not grow past 64 KiB, as on a small full disk: the input and the
    // child's state fit, the alignment of one long sequence with 30 short ones does not.
    QByteArray uneven = ">long\n" + proteinFamily(1, 3000).mid(4);
    for (int s = 0; s < 30; ++s)
        uneven += ">s" + QByteArray::number(s) + "\n" + proteinFamily(1, 30).mid(4);
    const QString input = file("uneven.fa", uneven);
    ASSERT_GT(mafftCommand(kFftns1, input).size(), 64 * 1024);
    for (const char* strategy : {"fftns1", "ginsi"}) {
        Running run("ulimit -f 64 && trap '' XFSZ && exec \"$ALIGN\" -s \"$2\" \"$1\"",
                    {input, strategy}, inScratch());
        EXPECT_EQ(run.finish(), 1) << strategy;
        EXPECT_TRUE(
            lastLine(run.err).startsWith("tandelo-align: The alignment MAFFT wrote is "
                                         "incomplete"))
            << strategy << ": " << run.err.toStdString();
        EXPECT_TRUE(lastLine(run.err).contains("full")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << strategy;
    }
}

TEST_F(Unix, ClosedStandardDescriptorsDoNotBreakTheRun) {
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"standard output closed", "exec >&- \"$ALIGN\" -s fftns1 -o got \"$1\""},
        {"standard input closed", "exec <&- \"$ALIGN\" -s fftns1 -o got \"$1\""},
        {"standard error closed", "exec 2>&- \"$ALIGN\" -s fftns1 -o got \"$1\""},
    };
    for (const auto& c : cases) {
        Running run(c.script, {input_}, inScratch());
        EXPECT_EQ(run.finish(), 0) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(readAll(scratch("got")), fftns1_) << c.name;
    }
}

TEST_F(Unix, EndingSignalsEndTheEngineAndRemoveTheDirectory) {
    for (const int signal : {SIGHUP, SIGQUIT}) {
        auto run = busy("exec \"$ALIGN\" -s ginsi \"$1\"");
        ::kill(run->pid(), signal);
        EXPECT_EQ(run->finish(), 128 + signal) << signal;
    }
    // Ignored at the start (nohup, trap), they stay ignored: only the TERM after them counts.
    auto run = busy("trap '' HUP INT && exec \"$ALIGN\" -s ginsi \"$1\"");
    ::kill(run->pid(), SIGHUP);
    ::kill(run->pid(), SIGINT);
    ::kill(run->pid(), SIGTERM);
    EXPECT_EQ(run->finish(), 128 + SIGTERM);
}

TEST_F(Unix, AFailureMessageStartsOnALineOfItsOwn) {
    auto run = busy("exec \"$ALIGN\" -s ginsi \"$1\"");
    const pid_t tbfast = engineProgram(tmp_.path(), "tbfast");
    ASSERT_GT(tbfast, 0);
    ::kill(tbfast, SIGKILL);  // in the middle of a progress line
    EXPECT_EQ(run->finish(), 1);
    EXPECT_TRUE(
        lastLine(run->err).startsWith("tandelo-align: MAFFT's tbfast was killed by signal 9"))
        << run->err.right(300).toStdString();
}

TEST_F(Unix, ABrokenOrStalledOutputPipeEndsTheProgramCleanly) {
    const QString big = file("big.fa", proteinFamily(300, 200));
    Running broken("\"$ALIGN\" -s fftns1 \"$1\" | head -c 1 > /dev/null; exit ${PIPESTATUS[0]}",
                   {big}, inScratch());
    EXPECT_EQ(broken.finish(), 128 + SIGPIPE);

    // A reader that never reads: the alignment fills the pipe and the write blocks.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const UniqueFd reader(fds[0]), writer(fds[1]);
    Running::Setup setup = inScratch();
    setup.stdoutFd = writer.get();
    Running stalled("exec \"$ALIGN\" -s fftns1 \"$1\"", {big}, setup);
    const int capacity = ::fcntl(reader.get(), F_GETPIPE_SZ);
    ASSERT_TRUE(stalled.waitFor([&] {
        int buffered = 0;
        return ::ioctl(reader.get(), FIONREAD, &buffered) == 0 && buffered >= capacity;
    }));
    ::kill(stalled.pid(), SIGTERM);
    EXPECT_EQ(stalled.finish(30000), 128 + SIGTERM);
}

TEST_F(Unix, AStopFromTheTerminalStopsTheEngineAndAContinueResumesIt) {
    Running::Setup job;
    job.ownGroup = true;
    auto run = busy("exec \"$ALIGN\" -s ginsi \"$1\"", job);
    // The program, its child and the engine program: all stopped, or none.
    const auto stopped = [&](bool all) {
        QStringList pids = processesWorkingIn(tmp_.path());
        pids << QString::number(run->pid());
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
        for (const QString& pid : processesWorkingIn(tmp_.path()) << QString::number(run->pid()))
            seen << pid + ":" + QChar(stateOf(pid.toInt()));
        return seen.join(' ').toStdString();
    };
    ::kill(run->pid(), SIGTSTP);
    EXPECT_TRUE(run->waitFor([&] { return stopped(true); }, 10000)) << states();
    ::kill(run->pid(), SIGCONT);
    EXPECT_TRUE(run->waitFor([&] { return stopped(false); }, 10000)) << states();
    ::kill(run->pid(), SIGTERM);
    EXPECT_EQ(run->finish(), 128 + SIGTERM);
}

// With no shell left to continue it (setsid: a group of its own in a session of
// its own), the system discards a stop; the engine must not stay stopped either.
TEST_F(Unix, AStopInAnOrphanedGroupStopsNothing) {
    auto run = busy("exec setsid \"$ALIGN\" -s ginsi -o got \"$1\"");
    ::kill(run->pid(), SIGTSTP);
    EXPECT_EQ(run->finish(60000), 0) << run->err.right(300).toStdString();
    EXPECT_EQ(readAll(scratch("got")), mafftCommand(kGinsi, scratch("busy.fa")));
}

TEST_F(Unix, ARunFinishesTheSameOnATerminalWithTostop) {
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
    Running run("exec setsid -c \"$ALIGN\" -s ginsi -o got \"$1\"", {input_}, setup);
    ownSlave.reset();
    EXPECT_EQ(run.finish(30000), 0) << run.tty.toStdString();
    EXPECT_EQ(readAll(scratch("got")), mafftCommand(kGinsi, input_));
}
