// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// What the scopes promise: the previous directory comes back on every path,
// even renamed, and a working directory goes with its last owning handle only,
// or, when its owner was killed, at a later start.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/pushd.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/process/childrole.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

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

// A working directory's owner killed before it could clean up: it adopts the
// files named, says where its directory is, and dies at once.
JobRegistration killedOwner("test.killed_owner", [](const QVariantMap& p) {
    auto dir = TemporaryDirectory::make("mafft_");
    FileIO::open(dir->path() + "/pre", "w")->write(">a\nAC\n");
    for (const QString& file : p["adopt"].toStringList()) dir->adopt(file);
    FileIO::open(p["report"].toString(), "w")->write(dir->path());
    ::kill(::getpid(), SIGKILL);
    return 0;
});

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

TEST_F(Scopes, AStartRemovesWhatAKilledOwnerLeftAndNothingElse) {
    const QTemporaryDir user;
    const auto empty = [&](const QString& name) {
        FileIO::open(user.filePath(name), "w")->close();
        return user.filePath(name);
    };
    const QString placeholder = empty("out.fa"), written = empty("written.fa"),
                  replaced = empty("replaced.fa");
    const auto killed = [&](const QStringList& adopt) {
        const QString report = user.filePath("report");
        const int code =
            startChildRole("test.killed_owner", {{"adopt", adopt}, {"report", report}})->wait();
        EXPECT_EQ(code, -SIGKILL);
        return QString::fromUtf8(FileIO::open(report, "r")->readAll());
    };
    const QString orphan = killed({placeholder, written, replaced});
    const QString inUse = killed({});
    auto stillUsed = TemporaryDirectory::fromPath(inUse);  // by a child of the dead, say
    const auto live = TemporaryDirectory::make("mafft_");
    // Since adopted: written to, and replaced by another empty file.
    FileIO::open(written, "w")->write("theirs");
    ASSERT_TRUE(QFile::remove(replaced));
    empty("replaced.fa");
    // Named as ours but not provably ours: no lock file, another prefix, another length.
    for (const char* name : {"mafft_abc123", "other_abc123", "mafft_abc1234", "mafft_ab-123"}) {
        ASSERT_TRUE(QDir().mkpath(path(name)));
        if (QByteArray(name) != "mafft_abc123")
            FileIO::open(path(name) + "/.stelvane-lock", "w")->close();
    }

    TemporaryDirectory::removeOrphans({"mafft_"});

    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_FALSE(QFileInfo::exists(placeholder));
    EXPECT_TRUE(QFileInfo::exists(written));
    EXPECT_TRUE(QFileInfo::exists(replaced));
    EXPECT_TRUE(QFileInfo::exists(inUse + "/pre"));
    EXPECT_TRUE(QFileInfo::exists(live->path()));
    for (const char* name : {"mafft_abc123", "other_abc123", "mafft_abc1234", "mafft_ab-123"})
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name;
    // Once nobody holds it, it goes too.
    stillUsed.reset();
    TemporaryDirectory::removeOrphans({"mafft_"});
    EXPECT_FALSE(QFileInfo::exists(inUse));
    EXPECT_TRUE(QFileInfo::exists(live->path()));
}
