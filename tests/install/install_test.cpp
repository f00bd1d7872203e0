// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// An installation, used from where it was installed, never from the build:
// the command-line aligner, the window, and the files the desktop reads.
#include "support/coresupport.h"
#include "support/virtualdisplay.h"

#include <gtest/gtest.h>
#include <csignal>

using namespace testing_support;

namespace {

// Installs the build once into a temporary prefix and lets the tests work from there: path() names
// a file under that prefix, and run() starts a program and collects its outcome. The installation
// is shared by the whole suite, so a test must leave it unchanged; tmp is new for each test and is
// handed to the environment of the programs started.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new QTemporaryDir;
        QProcess install;
        install.start(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", prefix->path()});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    // Deleting the QTemporaryDir also removes the installed tree from the disk.
    static void TearDownTestSuite() { delete prefix; }
    // `relative` must not begin with a slash: QTemporaryDir::filePath() refuses absolute paths, so
    // the INSTALL_ directories have to be relative to the prefix.
    static QString path(const QString& relative) { return prefix->filePath(relative); }

    // Exit status, standard output and standard error of an installed program.
    struct Outcome {
        int code;
        QByteArray out, err;
    };
    Outcome run(const QString& program, const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(desktopEnvironment(tmp.path()));
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(120000));
        // exitCode() means something only after a normal exit, so a crash is told as -1, which no
        // program can return as its own status.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }

    static inline QTemporaryDir* prefix = nullptr;
    QTemporaryDir tmp;
};

}  // namespace

TEST_F(Installed, TheAlignerGivesMafftsBytes) {
    const QString aligner = path(INSTALL_BINDIR "/tandelo-align");
    // Each strategy key is paired with the MAFFT options whose output it has to match.
    for (const auto& [strategy, options] :
         {std::pair{"ginsi", kGinsi}, std::pair{"fftns1", kFftns1}}) {
        const Outcome outcome = run(aligner, {"--strategy", strategy, dataFile("sh3-4.fa")});
        EXPECT_EQ(outcome.code, 0) << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, mafftCommand(options, dataFile("sh3-4.fa"))) << strategy;
    }
    // Looked at after both runs: neither may leave a mafft_ directory behind in tmp.
    EXPECT_EQ(QDir(tmp.path()).entryList({"mafft_*"}, QDir::Dirs), QStringList());
}

TEST_F(Installed, TheWindowFindsItsDrawingsLoadsItsFileAndQuitsWhenAsked) {
    if (!canShowWindows()) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh)";
    // The launcher tests find the build's data in tandelo-data beside the program. The installed
    // program must not have such a folder there, so that the drawings it loads come from another
    // place.
    ASSERT_FALSE(QFileInfo::exists(path(INSTALL_BINDIR "/tandelo-data")));
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    QProcess program;
    program.setProcessEnvironment(desktopEnvironment(tmp.path(), display.name));
    program.start(path(INSTALL_BINDIR "/tandelo"), {dataFile("sh3-4.fa")});
    // A missing drawing would have ended it with a message before any window showed.
    QString id;
    // Generous: a first start on a fresh machine builds caches.
    ASSERT_TRUE(
        eventually([&] { return !(id = display.window("^Tandelo - sh3-4.fa$")).isEmpty(); }, 60000))
        << "windows:\n"
        << display.titles().toStdString() << program.readAllStandardError().toStdString()
        << processState(program.processId());
    // Escape asks "Are you sure you want to quit?"; Return takes its default, Yes.
    ASSERT_TRUE(display.pressUntil(
        id, "Escape", [&] { return display.windows("^Tandelo - sh3-4.fa$").size() >= 2; }));
    // Return is sent again on each try, since one key press can be lost; waitForFinished() gives
    // the program up to 200 ms to end before the next.
    EXPECT_TRUE(eventually([&] {
        display.xdotool({"key", "Return"});
        return program.waitForFinished(200);
    }));
    // Checked before the code, which says nothing after a crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

TEST_F(Installed, TheDesktopFilesValidateAndTheManualsAreThere) {
    for (const char* tool : {"desktop-file-validate", "appstreamcli"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << "needs " << tool << " (scripts/install-deps.sh)";
    const Outcome desktop =
        run("desktop-file-validate",
            {path(INSTALL_DATADIR "/applications/org.stelvane.Tandelo.desktop")});
    EXPECT_EQ(desktop.code, 0) << desktop.out.toStdString() << desktop.err.toStdString();
    // Stricter than the exit status: a remark printed while the status is 0 fails the test too.
    EXPECT_EQ(desktop.out + desktop.err, "");
    // With --no-net the result does not depend on the network.
    const Outcome metainfo =
        run("appstreamcli", {"validate", "--no-net",
                             path(INSTALL_DATADIR "/metainfo/org.stelvane.Tandelo.metainfo.xml")});
    EXPECT_EQ(metainfo.code, 0) << metainfo.out.toStdString();
    EXPECT_TRUE(
        QFileInfo(path(INSTALL_DATADIR "/icons/hicolor/scalable/apps/org.stelvane.Tandelo.svg"))
            .isFile());
    for (const char* page : {"tandelo-align.1.gz", "tandelo.1.gz"})
        EXPECT_TRUE(QFileInfo(path(INSTALL_MANDIR "/man1/") + page).isFile()) << page;
    const QByteArray desktopEntry =
        readAll(path(INSTALL_DATADIR "/applications/org.stelvane.Tandelo.desktop"));
    // The newlines at both ends pin the whole line: "Exec=tandelo %f --new" would not match. %f
    // stands for a single file in a desktop entry.
    EXPECT_TRUE(desktopEntry.contains("\nExec=tandelo %f\n"));
    EXPECT_TRUE(desktopEntry.contains("\nCategories=Science;Biology;\n"));
}
