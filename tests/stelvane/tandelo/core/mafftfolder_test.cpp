// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Finding MAFFT's programs after MAFFT has moved: the folder the `mafft`
// command on PATH names comes right after the one found at build time.
#include "stelvane/tandelo/core/mafftfolder.h"
#include "support/coresupport.h"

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

TEST(MafftFolder, TheCommandOnPathNamesTheMovedFolder) {
    const struct {
        QByteArray script;
        QString named;  // empty: no folder taken from it
    } cases[] = {
        {"#!/bin/sh\nif [ \"$MAFFT_BINARIES\" ]; then\n\tprefix=\"$MAFFT_BINARIES\"\nelse\n"
         "\tprefix=/opt/moved/lib/mafft\nfi\n",
         "/opt/moved/lib/mafft"},
        {"#!/bin/sh\nprefix=$HOME/mafft\n", ""},  // not a plain path: never expanded
        {"#!/bin/sh\necho mafft\n", ""},
    };
    for (const auto& c : cases) {
        FakeMafftOnPath fake(c.script);
        const QStringList candidates = mafftFolderCandidates();
        EXPECT_EQ(candidates.first(), TANDELO_MAFFT_LIBEXEC);
        if (!c.named.isEmpty())
            EXPECT_EQ(candidates.value(1), c.named);
        else
            EXPECT_FALSE(candidates.contains("$HOME/mafft")) << candidates.join(' ').toStdString();
    }
    // Here the build-time folder holds the programs.
    EXPECT_TRUE(QFileInfo(mafftFolder() + "/disttbfast").isExecutable());
}
