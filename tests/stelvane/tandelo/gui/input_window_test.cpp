// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Inputs that are no plain file, or that change under the window: a FIFO read
// once, one that nobody writes to, a file cut short while it is counted, and
// one changed on disk before Run. None may keep the window from ending.
#include "window_support.h"

#include "stelvane/common/io/rawio.h"
#include "support/coresupport.h"
#include "support/processes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QThreadPool>
#include <csignal>
#include <thread>

using namespace window_support;
using namespace testing_support;

namespace {

const QByteArray kFamily = ">a\nMKVLAAGLLA\n>b\nMKVLAGLLA\n>c\nMKLAAGLL\n>d\nMKVLAAGLLAW\n";
const QString kFamilyFooter = QStringLiteral("Sequences: 4, Lengths: 11 - 8");

QString makeFifo(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    EXPECT_EQ(::mkfifo(encodePath(path).constData(), 0600), 0);
    return path;
}

// Writes `bytes` into the FIFO once a reader has opened it, and closes it.
// Should nobody ever open it, going lets the waiting writer go first.
class FifoWriter {
public:
    FifoWriter(const QString& path, const QByteArray& bytes)
        : path_(path), thread_([path, bytes] {
              UniqueFd out = openPath(path, O_WRONLY);
              writeAll(out.get(), bytes, path);
          }) {}
    ~FifoWriter() {
        const UniqueFd reader = openPath(path_, O_RDONLY | O_NONBLOCK);
        thread_.join();
    }

private:
    QString path_;
    std::thread thread_;
};

QByteArray readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// This process's children running `name`.
QStringList childrenNamed(const QByteArray& name) {
    QStringList found;
    for (const QString& pid : children().pids)
        if (readText("/proc/" + pid + "/comm") == name) found << pid;
    return found;
}

class InputWindowTest : public WindowTest {
protected:
    // The window is gone and nothing it left on the pool still waits.
    void expectTheWindowEnds() {
        window.reset();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(30000))
            << "a read of the window still waits after it closed";
    }
};

}  // namespace

TEST_F(InputWindowTest, AFifoIsReadOnceAndItsSequencesAreShownCountedAndAligned) {
    const QString fifo = makeFifo(files, "family.fa");
    const FifoWriter writer(fifo, kFamily);
    openFile(fifo);
    EXPECT_EQ(probe().textInput()->toPlainText(), QString::fromLatin1(kFamily));
    EXPECT_EQ(viewOf(*window).value("input footer"), kFamilyFooter);
    EXPECT_EQ(viewOf(*window).value("title"), "Tandelo - family.fa");
    // The FIFO has nothing more to give: the run aligns what was read.
    EXPECT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    EXPECT_TRUE(viewOf(*window).value("output footer").startsWith("Sequences: 4, Lengths: 11 - 8"))
        << viewOf(*window).value("output footer").toStdString();
    expectTheWindowEnds();
}

TEST_F(InputWindowTest, AFifoNobodyWritesToHoldsUpNeitherAnotherOpenNorTheWindowsEnd) {
    const QString never = makeFifo(files, "never.fa");
    probe().open(never);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitsOnFifo("/proc/self", never); }, 30000));
    EXPECT_TRUE(window->loading());
    // Another file opens meanwhile, and the wait for the FIFO's writer ends with it.
    openFile(writeFile("other.fa", kFamily));
    EXPECT_EQ(viewOf(*window).value("input footer"), kFamilyFooter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !waitsOnFifo("/proc/self", never); }, 30000));

    probe().open(never);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitsOnFifo("/proc/self", never); }, 30000));
    expectTheWindowEnds();
    EXPECT_FALSE(waitsOnFifo("/proc/self", never));
    EXPECT_EQ(workingDirectories(), QStringList());
}

TEST_F(InputWindowTest, AFileCutShortWhileItIsCountedStillLoadsAndTheWindowEnds) {
    // Large enough to be read in slices, and that a count by a program of its
    // own is caught at work. The cut leaves the last header without its line
    // end, where MAFFT's countlen loops for ever once it has counted the records.
    const QByteArray text = proteinFamily(4000, 2000);
    const QString path = writeFile("cut.fa", text);
    const auto cutShort = [&] {
        return ::truncate(encodePath(path).constData(), text.lastIndexOf('>') + 3) == 0;
    };
    probe().open(path);
    bool cut = false, countlenCaught = false;  // the cut is taken when it comes; no race is made
    const bool loaded = QTest::qWaitFor(
        [&] {
            if (const QStringList counting = childrenNamed("countlen"); !counting.isEmpty()) {
                // Held still while the file is cut, so that it reads the cut file.
                const pid_t pid = counting.first().toInt();
                ::kill(pid, SIGSTOP);
                cut = cut || cutShort();
                ::kill(pid, SIGCONT);
                countlenCaught = true;
            }
            // Once a slice of the text is in, the count is under way beside it.
            if (!cut && viewOf(*window).value("input footer").endsWith("%")) cut = cutShort();
            return !window->loading();
        },
        60000);
    for (const QString& pid : childrenNamed("countlen")) ::kill(pid.toInt(), SIGKILL);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(countlenCaught) << "the window counted the user's file with MAFFT's countlen";
    if (loaded) {
        EXPECT_TRUE(viewOf(*window).value("input footer").startsWith("Sequences: "))
            << viewOf(*window).value("input footer").toStdString();
    }
    expectTheWindowEnds();
}

TEST_F(InputWindowTest, AFileChangedOnDiskBeforeRunIsReadAgainAndTheLogSaysSo) {
    const QString path = writeFile("family.fa", kFamily);
    openFile(path);
    EXPECT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    EXPECT_FALSE(probe().textLogger()->toPlainText().contains("changed on disk"));

    const QByteArray grown = kFamily + ">e\nMKVLAAGLLAWKKQ\n";
    writeFile("family.fa", grown);
    EXPECT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    EXPECT_EQ(probe().textInput()->toPlainText(), QString::fromLatin1(grown));
    EXPECT_EQ(viewOf(*window).value("input footer"), "Sequences: 5, Lengths: 14 - 8");
    EXPECT_TRUE(viewOf(*window).value("output footer").startsWith("Sequences: 5, Lengths: 14 - 8"))
        << viewOf(*window).value("output footer").toStdString();
    EXPECT_TRUE(probe().textLogger()->toPlainText().startsWith(
        "family.fa changed on disk after it was opened: it was read again"))
        << probe().textLogger()->toPlainText().toStdString();
    EXPECT_EQ(viewOf(*window).value("title"), "Tandelo - family.fa");

    // Read again, it is as the window shows it: the next run says nothing of it.
    EXPECT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    EXPECT_FALSE(probe().textLogger()->toPlainText().contains("changed on disk"));
}

TEST_F(InputWindowTest, AnOpenThatFailsSaysWhatToDo) {
    QString informative;
    MessageBoxResponder answer([&](QMessageBox* box) {
        informative = box->informativeText();
        box->accept();
    });
    openFile(files.filePath("missing.fa"));
    EXPECT_TRUE(informative.startsWith("Cannot open " + files.filePath("missing.fa") + ": "))
        << informative.toStdString();
    EXPECT_TRUE(informative.endsWith("\n\n" + Main::openAdvice)) << informative.toStdString();
    // One that says so already is left as it is.
    openFile(writeFile("binary.fa", QByteArray(">a\0\n", 4)));
    EXPECT_TRUE(informative.endsWith("and try again.")) << informative.toStdString();
}
