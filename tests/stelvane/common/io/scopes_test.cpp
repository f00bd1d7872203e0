// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// What the scopes promise: the previous directory comes back on every path,
// even renamed, and a working directory goes with its last owning handle only.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/pushd.h"
#include "stelvane/common/io/temporarydirectory.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/qtprinters.h"

using namespace stelvane;

namespace {

// Each test gets a TMPDIR of its own; the current directory and TMPDIR come back.
class Scopes : public ::testing::Test {
protected:
    void SetUp() override {
        start_ = QDir::currentPath();
        oldTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
    }
    void TearDown() override {
        QDir::setCurrent(start_);
        qputenv("TMPDIR", oldTmp_);
    }
    QString path(const QString& name) const {
        return QDir(tmp_.path()).canonicalPath() + "/" + name;
    }
    QTemporaryDir tmp_;
    QString start_;
    QByteArray oldTmp_;
};

}  // namespace

TEST_F(Scopes, PushdComesBackAfterAnError) {
    QDir().mkpath(path("work"));
    const QString before = QDir::currentPath();
    EXPECT_THROW(
        {
            Pushd inside(path("work"));
            EXPECT_EQ(QDir::currentPath(), path("work"));
            throw ValueError("the body failed");
        },
        ValueError);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(Scopes, PushdComesBackToThePreviousDirectoryRenamedMeanwhile) {
    QDir().mkpath(path("old"));
    QDir().mkpath(path("work"));
    QDir::setCurrent(path("old"));
    {
        Pushd inside(path("work"));
        ASSERT_TRUE(QDir().rename(path("old"), path("renamed")));
        inside.leave();
    }
    EXPECT_EQ(QDir::currentPath(), path("renamed"));
}

TEST_F(Scopes, TheLastOwningHandleRemovesTheDirectoryWithItsContent) {
    auto dir = TemporaryDirectory::make("mafft_");
    const QString made = dir->path();
    EXPECT_TRUE(made.startsWith(QDir(tmp_.path()).absolutePath() + "/mafft_")) << made;
    ASSERT_TRUE(QDir().mkpath(made + "/nested"));
    QFile file(made + "/nested/pre");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto other = dir;
    dir.reset();
    EXPECT_TRUE(QFileInfo::exists(made + "/nested/pre"));
    other.reset();
    EXPECT_FALSE(QFileInfo::exists(made));
}

TEST_F(Scopes, AHandleFromAPathNeverRemoves) {
    QDir().mkpath(path("theirs"));
    auto handle = TemporaryDirectory::fromPath(path("theirs"));
    EXPECT_FALSE(handle->owning());
    handle->remove();
    handle.reset();
    EXPECT_TRUE(QFileInfo::exists(path("theirs")));
}

TEST_F(Scopes, RemoveActsOnceSoANameMadeAgainStays) {
    auto dir = TemporaryDirectory::make("mafft_");
    dir->remove();
    EXPECT_FALSE(QFileInfo::exists(dir->path()));
    // Another maker may get the same name now.
    ASSERT_TRUE(QDir().mkpath(dir->path()));
    dir->remove();
    const QString name = dir->path();
    dir.reset();
    EXPECT_TRUE(QFileInfo::exists(name));
}

TEST_F(Scopes, AFolderThatCannotBeMadeInIsNamedAsTheChoiceOfTmpdir) {
    qputenv("TMPDIR", QFile::encodeName(path("missing")));
    try {
        auto dir = TemporaryDirectory::make("mafft_");
        FAIL() << "made " << dir->path().toStdString();
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().contains("(named by TMPDIR)")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(path("missing"))) << e.message().toStdString();
    }
}
