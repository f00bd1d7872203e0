// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The result as an alignment view in the output pane: shown after a run,
// one toggle from the text view, which keeps its find and save.
#include "window_support.h"

#include "stelvane/alignment/alignmentmodel.h"
#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/widgets/filedialogs.h"
#include "support/coresupport.h"
#include "support/signalwait.h"

#include <QSignalSpy>

using namespace window_support;
using namespace testing_support;

TEST_F(WindowTest, TheResultShowsAsAnAlignmentAndTheToggleKeepsFindAndSave) {
    const QString input = writeFile("sh3-4.fa", readAll(dataFile("sh3-4.fa")));
    probe().outputPane()->toggleAction()->setChecked(true);  // the choice is remembered
    openFile(input);
    ASSERT_EQ(runToEnd("ginsi"), QStringList{"Alignment complete."});
    const QByteArray expected = mafftCommand(kGinsi, input);
    AlignmentPane* pane = probe().outputPane();
    ASSERT_TRUE(pane->view()->model());
    EXPECT_TRUE(pane->view()->model()->isAligned());
    EXPECT_EQ(pane->view()->model()->rowCount(), 4);
    EXPECT_TRUE(pane->showsAlignment());  // the alignment first

    // Find reaches the alignment view, across its gaps.
    QSignalSpy found(pane->view(), &AlignmentView::searchFinished);
    probe().searchWidget()->setText("RKGD");
    probe().commands().findNext->trigger();
    ASSERT_TRUE(waitForCount(found, 1, 10000));
    EXPECT_EQ(found.at(0).at(0).toBool(), true);

    // One toggle to the text of today, which keeps its content, find and save.
    pane->toggleAction()->trigger();
    EXPECT_FALSE(pane->showsAlignment());
    EXPECT_EQ(probe().textOutput()->toPlainText(), QString::fromUtf8(expected));
    QSignalSpy applied(window.get(), &Main::findApplied);
    probe().commands().findNext->trigger();
    ASSERT_TRUE(waitForCount(applied, 1, 10000));
    EXPECT_EQ(probe().textOutput()->textCursor().selectedText(), "RKGD");
    const auto previous = widgets::setFileDialogHook(
        [this](const widgets::FileRequest&) { return files.filePath("out.fas"); });
    probe().commands().save->trigger();
    widgets::setFileDialogHook(previous);
    EXPECT_EQ(readAll(files.filePath("out.fas")), expected);

    // A new input leaves no alignment behind.
    openFile(writeFile("other.fa", ">a\nACDE\n"));
    EXPECT_FALSE(pane->view()->model());
    pane->toggleAction()->setChecked(true);  // back to the alignment for the tests after
}
