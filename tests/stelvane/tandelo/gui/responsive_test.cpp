// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window with large inputs: what it shows of a file past the preview
// limit, what a run of it aligns, and that reading, showing, preparing and
// searching never hold the GUI thread up for long.
#include "window_support.h"

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/process/processjob.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "support/coresupport.h"
#include "support/signalwait.h"
#include "support/stallprobe.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QSplitter>
#include <QTextCursor>

using namespace window_support;
using namespace testing_support;

namespace {

// Generous: the old window held its thread for seconds on each of these.
constexpr qint64 kStallBoundMs = 1500;

// A results folder of `count` aligned rows, made by the child as a run's result.
ProcessJobRegistration largeResult("test.window.large_result", [](const QVariantMap& state,
                                                                  const QVariantList&,
                                                                  const QVariantMap&) {
    const auto analysis = MultipleSequenceAlignment::fromVariant(state);
    QByteArray rows;
    for (int s = 0; s < 6000; ++s)
        rows += ">row" + QByteArray::number(s) + "\n" + QByteArray(1200, "ACDE-"[s % 5]) + "\n";
    FileIO::open(analysis->target + "/pre", "w")->writeBytes(rows);
    return QVariant(QVariantList{analysis->target, "FFT-NS-1"});
});

// Tens of MiB of sequences, with a motif near the end only.
QByteArray largeFasta() {
    QByteArray text;
    const QByteArray line = QByteArray(60, 'A') + "\n";
    for (int s = 0; s < 20000; ++s) {
        text += ">seq" + QByteArray::number(s) + "\n";
        for (int l = 0; l < 20; ++l) text += line;
    }
    return text + ">last\nWYWYMOTIFWY\n";
}

using ResponsiveTest = WindowTest;

}  // namespace

TEST_F(ResponsiveTest, APreviewCutAtTheLimitIsReadOnlyAndTheWholeFileIsAligned) {
    probe().panes()->previewMax = 2000;
    const QByteArray family = proteinFamily(60, 80);  // about 5 KB: past the limit
    const QString path = writeFile("big.fa", family);
    openFile(path);
    EXPECT_EQ(differences(viewOf(*window), {{"input flag", "PREVIEW"},
                                            {"input", "read-only"},
                                            {"title", "Tandelo - big.fa"},
                                            {"input footer",
                                             "Sequences: 60, Lengths: 80 - 80, file too large: "
                                             "showing top"}}),
              QStringList());
    EXPECT_EQ(probe().panel(Pane::Input)->flagTip().value_or(""),
              "The file is too large to show whole: only its top is shown, and it cannot be "
              "edited. Run aligns the whole file.");
    // Typing is refused: the input stays the file, not the cut text.
    QTest::keyClicks(probe().textInput(), "X");
    EXPECT_EQ(probe().textInput()->toPlainText().size(), 2000);
    probe().textInput()->setTextCursor(QTextCursor(probe().textInput()->document()));
    QTest::keyClick(probe().textInput(), Qt::Key_End, Qt::ControlModifier);  // yet it is read
    EXPECT_EQ(probe().textInput()->textCursor().position(), 2000);
    EXPECT_EQ(probe().document()->file(), path);
    EXPECT_TRUE(inState("idle/input.file"));

    ASSERT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    // All 60 aligned (the result's own preview is cut at the lowered limit too).
    EXPECT_EQ(readAll(probe().runs()->analysis().results + "/pre"), mafftCommand(kFftns1, path));
    EXPECT_EQ(viewOf(*window).value("input flag"), "PREVIEW");  // still the cut preview

    // Delete still empties the editor.
    QTest::keyClick(probe().textInput(), Qt::Key_Delete);
    EXPECT_EQ(probe().textInput()->toPlainText(), "");
    EXPECT_EQ(differences(viewOf(*window),
                          {{"input footer", "Waiting for sequences."}, {"input", "writable"}}),
              QStringList());
}

TEST_F(ResponsiveTest, LargeOpensResultsRunsAndSearchesKeepTheWindowResponsive) {
    const QByteArray text = largeFasta();  // about 26 MiB
    const QString path = writeFile("large.fa", text);
    {
        StallProbe stalls;
        probe().open(path);
        EXPECT_TRUE(window->loading());  // returns before the file is read
        settle();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !probe().textInput()->filling(); }, 120000));
        EXPECT_LT(stalls.longestMs(), kStallBoundMs) << "opening";
    }
    EXPECT_EQ(probe().textInput()->wholeText().size(), text.size());
    {
        // A wider or narrower view lays nothing out again (the splitter moved, the window resized).
        StallProbe stalls;
        const QList<int> sizes = probe().splitter()->sizes();
        probe().splitter()->setSizes({sizes[0] + 80, sizes[1] - 80});
        drainEvents();
        EXPECT_LT(stalls.longestMs(), kStallBoundMs) << "resizing";
    }
    EXPECT_EQ(viewOf(*window).value("input footer"), "Sequences: 20001, Lengths: 1200 - 11");
    {
        StallProbe stalls;
        QSignalSpy applied(window.get(), &Main::findApplied);
        probe().searchWidget()->setText("motif");
        probe().commands().findNext->trigger();
        EXPECT_TRUE(waitForCount(applied, 1, 60000));
        EXPECT_LT(stalls.longestMs(), kStallBoundMs) << "finding";
    }
    EXPECT_EQ(probe().textInput()->textCursor().selectedText(), "MOTIF");
    {
        // Pasted as text, then run: the text is written and counted off the thread.
        probe().textInput()->clear();
        auto* data = new QMimeData;
        data->setText(QString::fromLatin1(text));
        QApplication::clipboard()->setMimeData(data);
        StallProbe stalls;
        probe().textInput()->paste();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !probe().textInput()->filling(); }, 120000));
        probe().runs()->job = "test.window.large_result";
        MessageBoxResponder ok(QMessageBox::Ok);
        probe().commands().run->trigger();
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !window->loading() && inState("idle"); }, 120000));
        drainEvents();
        EXPECT_LT(stalls.longestMs(), kStallBoundMs) << "pasting, preparing and showing";
        EXPECT_EQ(ok.texts(), QStringList{"Alignment complete."});
    }
    // The alignment view shows the result: its text waits until the text view is chosen.
    ASSERT_TRUE(probe().outputPane()->showsAlignment());
    EXPECT_TRUE(probe().textOutput()->filling());
    const QString result =
        QString::fromLatin1(readAll(probe().runs()->analysis().results + "/pre"));
    EXPECT_EQ(probe().textOutput()->wholeText(), result);
    EXPECT_LT(probe().textOutput()->document()->characterCount(), result.size());
    {
        StallProbe stalls;
        probe().outputPane()->toggleAction()->trigger();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !probe().textOutput()->filling(); }, 120000));
        EXPECT_LT(stalls.longestMs(), kStallBoundMs) << "filling the text once shown";
    }
    EXPECT_EQ(probe().textOutput()->toPlainText(), result);
    EXPECT_EQ(readAll(probe().runs()->analysis().file), text + "\n");  // what the run was given
    EXPECT_EQ(viewOf(*window).value("output footer"),
              "Sequences: 6000, Lengths: 1200 - 0, Columns: 1200");
}

TEST_F(ResponsiveTest, AnOpenReplacedOrClosedMeanwhileDropsTheLateLoad) {
    const QString large = writeFile("large.fa", largeFasta());
    const QString small = writeFile("small.fa", ">a\nACDE\n");
    probe().open(large);
    probe().open(small);
    settle();
    drainEvents();
    EXPECT_EQ(probe().document()->file(), small);
    EXPECT_EQ(probe().textInput()->toPlainText(), ">a\nACDE\n");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    probe().open(large);
    window.reset();  // closing while it loads
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
