// The tandelo program as a desktop starts it: on a real (virtual) X display,
// seen through its window's title, ended by signals.
#include "stelvane/common/threading/childprocess.h"
#include "support/coresupport.h"
#include "support/processes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>

using namespace stelvane;
using namespace testing_support;

namespace {

// Polls `condition` until it holds or `ms` have passed.
template <class Condition>
bool eventually(Condition condition, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

// An X server of our own for the length of a test; Xvfb picks a free display.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        ChildSpec setup("/usr/bin/Xvfb", {"-displayfd", QString::number(fds[1]), "-nolisten", "tcp",
                                          "-screen", "0", "1280x800x24"});
        setup.inheritFds = {fds[1]};
        setup.stderrFd = ChildSpec::kNull;
        server = ChildProcess::start(setup);
        ::close(fds[1]);
        QByteArray number;
        char ch;
        while (::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        ::close(fds[0]);
        if (!number.isEmpty()) name = ":" + QString::fromLatin1(number);
    }
    // The id of a window whose title matches the pattern, or nothing.
    QString window(const QString& pattern) const {
        QProcess search;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name);
        search.setProcessEnvironment(env);
        search.start("xdotool", {"search", "--name", pattern});
        search.waitForFinished();
        return QString::fromLatin1(search.readAllStandardOutput()).section('\n', 0, 0);
    }
    void xdotool(const QStringList& args) const {
        QProcess tool;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name);
        tool.setProcessEnvironment(env);
        tool.start("xdotool", args);
        tool.waitForFinished();
    }
    QString name;

private:
    std::unique_ptr<ChildProcess> server;
};

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists("/usr/bin/Xvfb") ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh)";
    }
    // Starts the program with `args`; its standard error goes to `err`.
    void start(const QStringList& args, const QString& program = TANDELO_PROGRAM,
               const QString& display = {}) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        env.remove("WAYLAND_DISPLAY");
        if (display.isEmpty()) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            env.insert("DISPLAY", display);
            env.insert("QT_QPA_PLATFORM", "xcb");
        }
        process.setProcessEnvironment(env);
        process.start(program, args);
        ASSERT_TRUE(process.waitForStarted());
    }
    int finish() {
        EXPECT_TRUE(process.waitForFinished(30000));
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QString file(const QString& name, const QByteArray& bytes) const {
        const QString path = QDir(files.path()).filePath(name);
        FileIO::open(path, "w")->writeBytes(bytes);
        return path;
    }
    // Working directories; Qt may keep a runtime folder of its own there too.
    QStringList leftovers() const { return QDir(tmp.path()).entryList({"tandelo_*", "mafft_*"}); }
    // A copy of the program beside a copy of its data, without the file `missing`.
    QString copyWithout(const QString& missing) const {
        const QString bin = QDir(files.path()).filePath("bin");
        const QString source = QFileInfo(TANDELO_PROGRAM).absolutePath() + "/tandelo-data";
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(source).relativeFilePath(path);
            if (relative.endsWith(missing)) continue;
            const QString target = bin + "/tandelo-data/" + relative;
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(path, target);
        }
        QFile::copy(TANDELO_PROGRAM, bin + "/tandelo");
        return bin + "/tandelo";
    }

    QTemporaryDir tmp, files;
    QProcess process;
};

}  // namespace

TEST_F(Launcher, OpensItsFirstArgumentOnceTheWindowIsUpAndEndsCleanOnSignals) {
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    start({file("first.fa", ">a\nACDE\n"), file("second.fa", ">b\nAC\n")}, TANDELO_PROGRAM,
          display.name);
    EXPECT_TRUE(eventually([&] { return !display.window("^Tandelo - first.fa$").isEmpty(); }));
    ::kill(process.processId(), SIGTERM);
    EXPECT_EQ(finish(), 128 + SIGTERM);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(Launcher, AHangupDuringARunStopsTheEngineAndRemovesItsDirectory) {
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    start({file("busy.fa", proteinFamily(60, 150))}, TANDELO_PROGRAM, display.name);
    QString id;
    ASSERT_TRUE(
        eventually([&] { return !(id = display.window("^Tandelo - busy.fa$")).isEmpty(); }));
    // Keys reach the window under the pointer: the bare server has no window manager.
    display.xdotool({"mousemove", "--window", id, "300", "300"});
    QStringList working;
    ASSERT_TRUE(eventually([&] {
        display.xdotool({"key", "ctrl+r"});
        const QStringList dirs = leftovers();
        working = dirs.isEmpty() ? QStringList() : processesWorkingIn(tmp.filePath(dirs.first()));
        return !working.isEmpty();
    }));
    ::kill(process.processId(), SIGHUP);
    EXPECT_EQ(finish(), 128 + SIGHUP);
    EXPECT_TRUE(eventually([&] { return processesWorkingIn(tmp.path()).isEmpty(); }, 10000));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(Launcher, AMissingIconEndsTheProgramWithItsPath) {
    const QString program = copyWithout("icons/svg/run.svg");
    start({}, program);
    EXPECT_EQ(finish(), 1);
    const QString missing = QFileInfo(program).absolutePath() +
                            "/tandelo-data/stelvane/common/resources/icons/svg/run.svg";
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).section('\n', -2, -2),
              "tandelo: Vector resource not found: " + missing);
}

TEST_F(Launcher, AMissingWindowIconChangesNothingElse) {
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    start({file("a.fa", ">a\nACDE\n")}, copyWithout("logos/mafft.ico"), display.name);
    EXPECT_TRUE(eventually([&] { return !display.window("^Tandelo - a.fa$").isEmpty(); }));
    ::kill(process.processId(), SIGTERM);
    EXPECT_EQ(finish(), 128 + SIGTERM);
}
