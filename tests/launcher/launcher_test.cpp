// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The tandelo program as a desktop starts it: on a real (virtual) X display,
// seen through its window's title, ended by signals.
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "support/coresupport.h"
#include "support/processes.h"
#include "support/virtualdisplay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>

using namespace stelvane;
using namespace testing_support;

namespace {

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        if (!canShowWindows()) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh)";
    }
    // Starts the program with `args`, offscreen unless a display is given.
    void start(const QStringList& args, const QString& program = TANDELO_PROGRAM,
               const QString& display = {}) {
        process.setProcessEnvironment(desktopEnvironment(tmp.path(), display));
        process.start(program, args);
        ASSERT_TRUE(process.waitForStarted());
    }
    // The id of the program's window once it shows with this title; what the
    // program said on standard error when it never does.
    QString windowTitled(const VirtualDisplay& display, const QString& title) {
        QString id;
        const bool shown =
            eventually([&] { return !(id = display.window("^" + title + "$")).isEmpty(); });
        EXPECT_TRUE(shown) << title.toStdString() << ": "
                           << process.readAllStandardError().toStdString() << "\nwindows:\n"
                           << display.titles().toStdString() << processState(process.processId());
        return id;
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
    // Starts the window on a large family and runs it (Ctrl+R); true once the
    // run is under way, MAFFT at work in its directory.
    bool startsABusyRun(const VirtualDisplay& display) {
        start({file("busy.fa", proteinFamily(120, 400))}, TANDELO_PROGRAM, display.name);
        const QString id = windowTitled(display, "Tandelo - busy.fa");
        return !id.isEmpty() && display.pressUntil(id, "ctrl+r", [&] {
            const QStringList dirs = leftovers();
            return !dirs.isEmpty() && !processesWorkingIn(tmp.filePath(dirs.first())).isEmpty();
        });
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
    windowTitled(display, "Tandelo - first.fa");
    ::kill(process.processId(), SIGTERM);
    EXPECT_EQ(finish(), 128 + SIGTERM);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(Launcher, AHangupDuringARunStopsTheEngineAndRemovesItsDirectory) {
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    ASSERT_TRUE(startsABusyRun(display));
    ::kill(process.processId(), SIGHUP);
    EXPECT_EQ(finish(), 128 + SIGHUP);
    EXPECT_TRUE(eventually([&] { return processesWorkingIn(tmp.path()).isEmpty(); }, 10000));
    EXPECT_EQ(leftovers(), QStringList());
}

// Killed outright, the window cannot clean up; its next start does, before the window shows.
TEST_F(Launcher, AKilledWindowsDirectoriesGoAtItsNextStart) {
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    ASSERT_TRUE(startsABusyRun(display));
    ::kill(process.processId(), SIGKILL);
    EXPECT_EQ(finish(), -1);
    EXPECT_TRUE(eventually([&] { return processesWorkingIn(tmp.path()).isEmpty(); }, 10000));
    const QStringList left = leftovers();
    ASSERT_FALSE(left.isEmpty());

    // A title of its own: the killed window's may linger on the display a moment.
    start({file("next.fa", ">a\nACDE\n")}, TANDELO_PROGRAM, display.name);
    windowTitled(display, "Tandelo - next.fa");
    for (const QString& dir : left) EXPECT_FALSE(QFileInfo::exists(tmp.filePath(dir))) << dir;
    ::kill(process.processId(), SIGTERM);
    EXPECT_EQ(finish(), 128 + SIGTERM);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(Launcher, ASignalEndsTheProgramWhileItWaitsForAFifosWriter) {
    const QString fifo = QDir(files.path()).filePath("never.fa");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    start({fifo}, TANDELO_PROGRAM, display.name);
    windowTitled(display, "Tandelo");
    const QString proc = "/proc/" + QString::number(process.processId());
    EXPECT_TRUE(eventually([&] { return waitsOnFifo(proc, fifo); }));
    ::kill(process.processId(), SIGTERM);
    EXPECT_EQ(finish(), 128 + SIGTERM);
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
    windowTitled(display, "Tandelo - a.fa");
    ::kill(process.processId(), SIGTERM);
    EXPECT_EQ(finish(), 128 + SIGTERM);
}

TEST_F(Launcher, ASignalWhileAQuestionIsOpenStillEndsTheProgram) {
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    start({file("a.fa", ">a\nACDE\n")}, TANDELO_PROGRAM, display.name);
    const QString id = windowTitled(display, "Tandelo - a.fa");
    ASSERT_FALSE(id.isEmpty());
    // Escape asks "Are you sure you want to quit?" (its box carries the window's
    // title), and waits in the box's own loop.
    ASSERT_TRUE(display.pressUntil(
        id, "Escape", [&] { return display.windows("^Tandelo - a.fa$").size() >= 2; }));
    ::kill(process.processId(), SIGTERM);
    EXPECT_EQ(finish(), 128 + SIGTERM);
}

// Edited as a user edits, with the keyboard and a click into the view: two rows
// and a gap-only column deleted, the column's deletion undone, saved as NEXUS
// through the dialog, and the program ended; the file is what the edits left,
// and IQ-TREE reads it.
TEST_F(Launcher, EditsAnOpenedAlignmentAndSavesItAsNexus) {
    const QString iqtree = QStandardPaths::findExecutable("iqtree2");
    if (iqtree.isEmpty()) GTEST_SKIP() << "needs iqtree2 (apt-get install iqtree)";
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    const QString aligned = file("family.aln",
                                 "CLUSTAL W (1.83) multiple sequence alignment\n\n\n"
                                 "first     -MKVLAQGHT\nsecond    -MKILAQGHS\n"
                                 "third     -MRVLGQGHT\nfourth    -MKVLSQAHT\n"
                                 "fifth     -MKVIAQGRT\n\n");
    start({aligned}, TANDELO_PROGRAM, display.name);
    const QString id = windowTitled(display, "Tandelo - family.aln");
    ASSERT_FALSE(id.isEmpty());
    const auto titled = [&](const QString& title) {
        return eventually([&] { return !display.window("^" + title + "$").isEmpty(); });
    };
    // A click below the rows gives the view the keys without selecting; Shift+Down
    // then selects the first cell, and again down to the next; Shift+Space takes
    // the selection's rows whole, Ctrl+Space its columns.
    const auto keys = [&](const QStringList& sequence) {
        display.xdotool({"mousemove", "--window", id, "800", "420", "click", "1"});
        for (const QString& key : sequence) display.xdotool({"key", "--window", id, key});
    };
    keys({"shift+Down", "shift+Down", "shift+space", "Delete"});
    ASSERT_TRUE(titled("Tandelo - family.aln \\*")) << display.titles().toStdString();
    keys({"shift+Down", "ctrl+space", "Delete", "ctrl+z"});
    const QString saved = QDir(files.path()).filePath("edited.nex");
    display.xdotool({"key", "--window", id, "ctrl+s"});
    ASSERT_TRUE(titled("Tandelo - Save Analysis")) << display.titles().toStdString();
    const QString dialog = display.window("^Tandelo - Save Analysis$");
    display.xdotool({"windowfocus", "--sync", dialog});
    display.xdotool({"key", "--window", dialog, "ctrl+a"});
    display.xdotool({"type", "--window", dialog, saved});
    display.xdotool({"key", "--window", dialog, "Return"});
    ASSERT_TRUE(eventually([&] { return QFileInfo(saved).size() > 0; }));
    ASSERT_TRUE(titled("Tandelo - family.aln")) << display.titles().toStdString();
    // Saved, nothing is left to lose: a logout's signal ends it at once.
    ::kill(process.processId(), SIGTERM);
    EXPECT_EQ(finish(), 128 + SIGTERM);

    EXPECT_EQ(readAll(saved), tandelo::formatAlignment(tandelo::Format::Nexus,
                                                       ">third\n-MRVLGQGHT\n>fourth\n-MKVLSQAHT\n"
                                                       ">fifth\n-MKVIAQGRT\n"));
    QProcess reader;
    reader.setWorkingDirectory(files.path());
    reader.start(iqtree, {"-s", saved, "-m", "LG", "-te", "BIONJ", "-n", "0", "-redo", "-quiet"});
    ASSERT_TRUE(reader.waitForFinished(120000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_TRUE(readAll(saved + ".log").contains("Alignment has 3 sequences with 10 columns"));
}

// Typed sequences exist nowhere else: Escape asks, and Return, the default, keeps them.
TEST_F(Launcher, EscapeThenReturnKeepsTypedSequences) {
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    start({}, TANDELO_PROGRAM, display.name);
    ASSERT_FALSE(windowTitled(display, "Tandelo").isEmpty());
    // Qt names a window before it maps it: the one to type into is the one shown.
    QString id;
    ASSERT_TRUE(
        eventually([&] { return !(id = display.windows("^Tandelo$", true).value(0)).isEmpty(); }));
    // Into the input editor, the left pane's middle; without a window manager the
    // keyboard's focus is given by hand.
    display.xdotool({"windowfocus", "--sync", id});
    display.xdotool({"mousemove", "--window", id, "240", "330", "click", "1"});
    display.xdotool({"type", "--delay", "20", ">a\nMKVLAAG\n"});
    ASSERT_FALSE(windowTitled(display, "Tandelo - From Text").isEmpty());
    const auto boxes = [&] {
        QStringList found = display.windows("^Tandelo - From Text$", true);
        found.removeAll(id);
        return found;
    };
    for (int round = 0; round < 2; ++round) {
        display.xdotool({"windowfocus", "--sync", id});
        ASSERT_TRUE(display.pressUntil(id, "Escape", [&] { return !boxes().isEmpty(); }))
            << "round " << round;
        // A key can be lost while the box settles: Return until it is gone.
        const QString box = boxes().value(0);
        display.xdotool({"windowfocus", "--sync", box});
        ASSERT_TRUE(display.pressUntil(box, "Return", [&] { return boxes().isEmpty(); }))
            << "round " << round;
    }
    // Still there to be ended: a quit would have ended it with status 0.
    ::kill(process.processId(), SIGTERM);
    EXPECT_EQ(finish(), 128 + SIGTERM);
}

// In its child role the program does a run's work and never builds an
// application: with an X platform forced and no display, building one would
// abort, as the program itself shows when started normally that way.
TEST(LauncherChildRole, DoesTheRunsWorkWithoutAnyApplication) {
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR"), oldPlatform = qgetenv("QT_QPA_PLATFORM"),
                     oldDisplay = qgetenv("DISPLAY");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");

    MultipleSequenceAlignment msa(dataFile("sh3-4.fa"));
    msa.setStrategyKey("ginsi");
    auto work = TemporaryDirectory::make("tandelo_");
    msa.target = work->path();
    ChildSpec quiet;
    quiet.stdoutFd = quiet.stderrFd = ChildSpec::kNull;
    const int child =
        startChildRoleOf(TANDELO_PROGRAM, "tandelo.msa.run", msa.toVariant(), quiet)->wait();
    const int plain = ChildProcess::start(ChildSpec(TANDELO_PROGRAM, {}))->wait();

    qputenv("TMPDIR", oldTmp);
    qputenv("QT_QPA_PLATFORM", oldPlatform);
    if (!oldDisplay.isNull()) qputenv("DISPLAY", oldDisplay);
    EXPECT_EQ(child, 0);
    EXPECT_EQ(readAll(work->path() + "/pre"), mafftCommand(kGinsi, dataFile("sh3-4.fa")));
    EXPECT_NE(plain, 0);  // the window's way: no display, no application
}

struct Answer {
    int code;  // -1 when a signal ended it
    QByteArray out, err;
};

// The program with neither a display nor a platform that could do without one.
Answer runWithoutDisplay(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(TANDELO_PROGRAM, arguments);
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Help and version answer before any application exists: without a display they
// still print and succeed. Options end at the file.
TEST(LauncherOptions, HelpAndVersionNeedNoDisplay) {
    const auto run = [](const QStringList& arguments) {
        const Answer answer = runWithoutDisplay(arguments);
        return std::pair(answer.code, answer.out);
    };
    const auto version = run({"--version"});
    EXPECT_EQ(version.first, 0);
    EXPECT_TRUE(version.second.startsWith("tandelo ")) << version.second.toStdString();
    for (const char* help : {"--help", "-h"}) {
        const auto answer = run({help});
        EXPECT_EQ(answer.first, 0) << help;
        EXPECT_TRUE(answer.second.startsWith("Usage: tandelo ")) << help;
    }
    // Past "--" or the file, --version is not an option: the window is wanted, and fails here.
    EXPECT_NE(run({"--", "--version"}).first, 0);
    EXPECT_NE(run({dataFile("sh3-4.fa"), "--version"}).first, 0);
}

// Whatever else it is given, the window without a display says it needs one and
// ends with 1, instead of Qt's abort advising to reinstall.
TEST(LauncherOptions, WithoutADisplayTheWindowSaysItNeedsOne) {
    const QStringList cases[] = {{dataFile("sh3-4.fa")}, {"--bogus"}, {"--help-all"}};
    for (const QStringList& arguments : cases) {
        const Answer answer = runWithoutDisplay(arguments);
        const QString err = QString::fromUtf8(answer.err);
        EXPECT_EQ(answer.code, 1) << arguments.join(' ').toStdString() << ": " << err.toStdString();
        EXPECT_TRUE(err.startsWith("tandelo: no display to show the window on"))
            << err.toStdString();
        EXPECT_FALSE(err.contains("Reinstalling")) << err.toStdString();
        EXPECT_TRUE(answer.out.isEmpty());
    }
}
