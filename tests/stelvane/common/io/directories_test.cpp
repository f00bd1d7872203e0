// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Working directories and the current directory when the system refuses:
// what could not be undone is said, not forgotten.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/pushd.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/process/childrole.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QTemporaryDir>

#include "support/qtprinters.h"

using namespace stelvane;

namespace {

// As an unprivileged user, since root is refused no removal: a working
// directory holding a folder without write permission, and a previous
// directory that can no longer be entered.
JobRegistration refused("test.refused", [](const QVariantMap& p) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 2;
    const QString how = p["how"].toString();
    if (how == "pushd") {
        const QString left = QDir::temp().filePath("left");
        QDir().mkpath(left);
        QDir::setCurrent(left);
        Pushd inside(QDir::tempPath());
        ::chmod(QFile::encodeName(left).constData(), 0);
        inside.leave();
        return 0;
    }
    auto dir = TemporaryDirectory::make("mafft_");
    QDir(dir->path()).mkpath("locked");
    FileIO::open(dir->path() + "/locked/pre", "w")->write(">a\nAC\n");
    ::chmod(QFile::encodeName(dir->path() + "/locked").constData(), 0555);
    printOut(dir->path() + "\n");
    if (how == "remove") dir->remove();
    return 0;
});

struct Outcome {
    int code;
    QString out, err;
};

}  // namespace

class Refused : public ::testing::Test {
protected:
    void SetUp() override {
        // Open to the unprivileged user, and private to this test.
        ::chmod(QFile::encodeName(tmp_.path()).constData(), 0777);
    }
    Outcome run(const char* how) {
        auto out = FileIO::open(scratch_.filePath("out"), "w");
        auto err = FileIO::open(scratch_.filePath("err"), "w");
        ChildSpec setup;
        setup.stdoutFd = out->fileno();
        setup.stderrFd = err->fileno();
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
        const int code = startChildRole("test.refused", {{"how", how}}, setup)->wait();
        qputenv("TMPDIR", oldTmp);
        return {code, QString::fromUtf8(FileIO::open(out->path(), "r")->readAll()),
                QString::fromUtf8(FileIO::open(err->path(), "r")->readAll())};
    }
    QTemporaryDir tmp_, scratch_;
};

TEST_F(Refused, AWorkingDirectoryThatCannotBeRemovedIsReported) {
    const Outcome dropped = run("drop");
    EXPECT_EQ(dropped.code, 0);
    const QString dir = dropped.out.trimmed();
    EXPECT_EQ(
        dropped.err,
        QString("Cannot remove %1/locked/pre: Permission denied (remove it by hand)\n").arg(dir));

    const Outcome removed = run("remove");
    EXPECT_EQ(removed.code, 1);  // the error escaped the job
    EXPECT_TRUE(removed.err.endsWith(
        QString(": Cannot remove %1/locked/pre: Permission denied\n").arg(removed.out.trimmed())))
        << removed.err;
}

TEST_F(Refused, ADirectoryThatCannotBeReenteredIsAnError) {
    const Outcome pushd = run("pushd");
    EXPECT_EQ(pushd.code, 1);
    EXPECT_TRUE(pushd.err.endsWith(
        QString(": Cannot change back to directory %1/left: Permission denied\n").arg(tmp_.path())))
        << pushd.err;
}
