// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Finding MAFFT's programs after MAFFT has moved: the folder the `mafft`
// command on PATH names comes right after the one found at build time.
#include "stelvane/tandelo/core/mafftfolder.h"
#include "support/coresupport.h"
#include "support/rownames.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// PATH holding only a folder with a `mafft` of the given text, while it lives.
struct FakeMafftOnPath {
    explicit FakeMafftOnPath(const QByteArray& script) : previous(qgetenv("PATH")) {
        const QString path = dir.filePath("mafft");
        FileIO::open(path, "w")->writeBytes(script);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir.path().toLocal8Bit());
    }
    ~FakeMafftOnPath() { qputenv("PATH", previous); }
    QTemporaryDir dir;
    QByteArray previous;
};

}  // namespace

namespace {

struct CommandRow {
    const char* name;
    QByteArray script;
    QString named;  // empty: no folder taken from it
};

class CommandOnPath : public ::testing::TestWithParam<CommandRow> {};

}  // namespace

TEST_P(CommandOnPath, NamesTheMovedFolderAfterTheBuiltOne) {
    FakeMafftOnPath fake(GetParam().script);
    const QStringList candidates = mafftFolderCandidates();
    EXPECT_EQ(candidates.first(), TANDELO_MAFFT_LIBEXEC);
    if (!GetParam().named.isEmpty())
        EXPECT_EQ(candidates.value(1), GetParam().named);
    else
        EXPECT_FALSE(candidates.contains("$HOME/mafft")) << candidates.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandOnPath,
    ::testing::Values(
        CommandRow{
            "APlainPrefix",
            "#!/bin/sh\nif [ \"$MAFFT_BINARIES\" ]; then\n\tprefix=\"$MAFFT_BINARIES\"\nelse\n"
            "\tprefix=/opt/moved/lib/mafft\nfi\n",
            "/opt/moved/lib/mafft"},
        // Not a plain path: never expanded.
        CommandRow{"APrefixToExpand", "#!/bin/sh\nprefix=$HOME/mafft\n", ""},
        CommandRow{"NoPrefix", "#!/bin/sh\necho mafft\n", ""}),
    RowName());

TEST(MafftFolder, TheBuiltFolderHoldsThePrograms) {
    // Here the build-time folder holds the programs.
    EXPECT_TRUE(QFileInfo(mafftFolder() + "/disttbfast").isExecutable());
}
