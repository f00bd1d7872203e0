// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The recent-files menu: newest first, at most ten, the gone ones dropped,
// kept in settings of the test's own.
#include "stelvane/common/widgets/recentfiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "support/qtprinters.h"
#include "support/settingsfolder.h"

namespace {

// Checks the recent-files menu against real files in temporary folders, with settings kept in a
// folder of the fixture's own. A path goes in through add(), and the tests read it back from
// files(), from the entries, from the chosen signal and from the stored settings. The entries are
// read only after aboutToShow has been emitted, which stands in for the user opening the menu.
class RecentFiles : public testing::Test {
protected:
    QString touch(const QString& name) const {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    QStringList entries(RecentFilesMenu& menu) const {
        emit menu.aboutToShow();
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts << action->text() + (action->isEnabled() ? "" : " (disabled)");
        return texts;
    }

    // Members are built in this order and destroyed in reverse, so the folder exists before
    // settings takes its path and is removed after it.
    QTemporaryDir settingsDir;
    testing_support::SettingsFolder settings{settingsDir.path()};
    QTemporaryDir files;
};

}  // namespace

TEST_F(RecentFiles, NewestFirstWithoutRepeatsAndOutlastTheirMenu) {
    const QString a = touch("a.fa"), b = touch("b&c.fa");
    {
        RecentFilesMenu menu("recent");
        EXPECT_EQ(entries(menu), QStringList{"No recent files (disabled)"});
        EXPECT_EQ(menu.folder(), QDir::currentPath());
        menu.add(a);
        menu.add(b);
        menu.add(a);
    }
    RecentFilesMenu menu("recent");
    EXPECT_EQ(menu.files(), QStringList({a, b}));
    // The ampersand in b&c.fa is doubled, because Qt would take a single one as a shortcut mark.
    EXPECT_EQ(entries(menu), QStringList({"&1 a.fa", "&2 b&&c.fa"}));
    EXPECT_EQ(menu.actions().at(1)->statusTip(), QDir::toNativeSeparators(b));
    EXPECT_EQ(menu.folder(), files.path());

    QSignalSpy chosen(&menu, &RecentFilesMenu::chosen);
    menu.actions().at(1)->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), b);
    // Another group is another list.
    EXPECT_EQ(RecentFilesMenu("other").files(), QStringList());
}

TEST_F(RecentFiles, KeepsTenAndDropsTheFilesGoneSince) {
    RecentFilesMenu menu("recent");
    QStringList added;
    for (int i = 0; i < 12; ++i) {
        added.prepend(touch(QString("%1.fa").arg(i)));
        menu.add(added.first());
    }
    EXPECT_EQ(menu.files(), added.mid(0, 10));
    // The newest, 11.fa, is at index 0, so index 9 holds 2.fa. Its shortcut is the 0 of 10, as the
    // first entry has 1.
    EXPECT_EQ(entries(menu).at(9), "1&0 2.fa");

    ASSERT_TRUE(QFile::remove(added[0]));
    ASSERT_TRUE(QFile::remove(added[3]));
    QStringList left = added.mid(0, 10);
    // The higher index goes first; removing index 0 before it would shift the other one down.
    left.removeAt(3);
    left.removeAt(0);
    EXPECT_EQ(entries(menu).size(), 8);
    // Dropped from the settings on disk too, not only from the menu.
    stelvane::SettingsWriter::flush();
    EXPECT_EQ(QSettings().value("recent/files").toStringList(), left);
    // The folder outlives the file that named it.
    EXPECT_EQ(menu.folder(), files.path());
    // With the folder itself gone, folder() falls back to the current directory.
    ASSERT_TRUE(files.remove());
    EXPECT_EQ(menu.folder(), QDir::currentPath());
    EXPECT_EQ(menu.files(), QStringList());
}
