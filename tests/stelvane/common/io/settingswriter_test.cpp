// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Settings written off the caller's thread: read back at once, on disk after
// flush, the last of many changes winning, from any number of threads.
#include "stelvane/common/io/settingswriter.h"
#include "support/settingsfolder.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <thread>

using namespace stelvane;

TEST(SettingsWriter, KeepsAValueAtOnceAndWritesItInTheBackground) {
    QTemporaryDir dir;
    const testing_support::SettingsFolder folder(dir.path());
    EXPECT_EQ(SettingsWriter::value("writer/missing", 7).toInt(), 7);
    SettingsWriter::set({{"writer/files", QStringList{"/a.fa", "/b.fa"}}, {"writer/view", true}});
    EXPECT_EQ(SettingsWriter::value("writer/files").toStringList(),
              QStringList({"/a.fa", "/b.fa"}));
    EXPECT_TRUE(SettingsWriter::value("writer/view").toBool());
    SettingsWriter::flush();
    // In the file itself, as another process would read it.
    const QString file = QSettings().fileName();
    ASSERT_TRUE(file.startsWith(dir.path())) << file.toStdString();
    QSettings fromDisk(file, QSettings::IniFormat);
    EXPECT_EQ(fromDisk.value("writer/files").toStringList(), QStringList({"/a.fa", "/b.fa"}));
    EXPECT_EQ(fromDisk.value("writer/view").toString(), "true");
}

TEST(SettingsWriter, TheLastChangeWinsWhateverTheThreads) {
    QTemporaryDir dir;
    const testing_support::SettingsFolder folder(dir.path());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                SettingsWriter::set({{QString("writer/thread%1").arg(t), i}});
        });
    for (int i = 0; i < 300; ++i) {
        SettingsWriter::set({{"writer/count", i}});
        ASSERT_EQ(SettingsWriter::value("writer/count").toInt(), i);
    }
    for (auto& writer : writers) writer.join();
    SettingsWriter::flush();
    QSettings fromDisk(QSettings().fileName(), QSettings::IniFormat);
    EXPECT_EQ(fromDisk.value("writer/count").toInt(), 299);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(fromDisk.value(QString("writer/thread%1").arg(t)).toInt(), 199);
}
