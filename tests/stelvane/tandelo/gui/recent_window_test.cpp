// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The files opened last, across the program's starts (the fixture's own
// settings), and the folder the Open dialog starts in.
#include "window_support.h"

#include "stelvane/common/widgets/filedialogs.h"
#include "stelvane/common/widgets/recentfiles.h"

using namespace window_support;

namespace {

QStringList entries(RecentFilesMenu* menu) {
    emit menu->aboutToShow();
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << action->text();
    return texts;
}

}  // namespace

TEST_F(WindowTest, RecentFilesOutlastARestartDropRemovedFilesAndOpenAgain) {
    const QString a = writeFile("a.fa", ">a\nACDE\n");
    const QString b = writeFile("b.fa", ">b\nKLMN\n");
    ASSERT_TRUE(QDir(files.path()).mkdir("sub"));
    const QString c = writeFile("sub/c.fa", ">c\nPQRS\n");
    EXPECT_EQ(entries(probe().recentFiles()), QStringList{"No recent files"});
    openFile(a);
    openFile(b);
    {
        MessageBoxResponder ok(QMessageBox::Ok);
        probe().open(files.filePath("missing.fa"));  // a failed open is no recent file
        settle();
    }

    startWindow();
    EXPECT_EQ(probe().recentFiles()->files(), QStringList({b, a}));
    EXPECT_EQ(entries(probe().recentFiles()), QStringList({"&1 b.fa", "&2 a.fa"}));
    probe().recentFiles()->actions().at(1)->trigger();
    settle();
    EXPECT_EQ(probe().document()->file(), a);
    EXPECT_EQ(probe().textInput()->toPlainText(), ">a\nACDE\n");
    openFile(c);

    // The Open dialog starts where the last file came from.
    QString asked;
    const auto previous = widgets::setFileDialogHook([&asked](const widgets::FileRequest& request) {
        asked = request.directory;
        return QString();
    });
    probe().commands().open->trigger();
    widgets::setFileDialogHook(previous);
    EXPECT_EQ(asked, files.filePath("sub"));

    ASSERT_TRUE(QFile::remove(b));
    startWindow();
    EXPECT_EQ(entries(probe().recentFiles()), QStringList({"&1 c.fa", "&2 a.fa"}));
}
