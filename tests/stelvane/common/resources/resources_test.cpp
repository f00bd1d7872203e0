// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/resources/resources.h"
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/qtprinters.h"

using namespace stelvane;
using namespace stelvane::resources;
using Way = ResourceLayout::Way;

namespace {

// A program folder "bin" inside a temporary folder, with or without a data root.
struct ProgramFolder {
    // The temporary folder is a member, so it exists before this body runs and is deleted with the
    // object. Paths taken from bin() are of use only while the ProgramFolder lives.
    explicit ProgramFolder(bool packaged) {
        QDir(tmp.path()).mkpath("bin");
        // The data root is left empty: its presence alone is what the layout is detected by.
        if (packaged) QDir(bin()).mkpath(ResourceLayout::dataRootName());
    }
    QString bin() const { return tmp.filePath("bin"); }
    QTemporaryDir tmp;
};

// This list and expectedTails are read by the same index, so an entry added to one needs its
// partner at the same place in the other. The part before the colon turns into folders:
// "stelvane.tandelo.gui:logos/mafft.ico" ends in "/stelvane/tandelo/gui/logos/mafft.ico", while
// "common" stands for stelvane/common/resources.
const QStringList requests = {"common:icons/svg/open.svg", "common:logos/stelvane-micrologo.png",
                              "stelvane.tandelo.gui:logos/mafft.ico",
                              "stelvane.tandelo.gui:logos/mafft.svg"};
const QStringList expectedTails = {"/stelvane/common/resources/icons/svg/open.svg",
                                   "/stelvane/common/resources/logos/stelvane-micrologo.png",
                                   "/stelvane/tandelo/gui/logos/mafft.ico",
                                   "/stelvane/tandelo/gui/logos/mafft.svg"};

// The checks in here do not stop the caller: after a failed start or a bad exit code the lines
// read so far, perhaps none, are still returned. Callers therefore assert on the list before they
// index it. Skipping empty parts drops the piece after the last newline, so "a\nb\n" gives two
// lines.
QStringList runProbe(const QString& program, const QStringList& args) {
    QProcess probe;
    probe.start(program, args);
    EXPECT_TRUE(probe.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The probe's answers lie below `root` and name files that exist.
void expectFound(const QStringList& lines, const QString& root) {
    // One line more than the requests, because the probe prints its layout first. The assertion
    // guards the indexing below, but it leaves only this helper and the calling test goes on.
    ASSERT_EQ(lines.size(), requests.size() + 1) << lines.join('\n').toStdString();
    for (int i = 0; i < requests.size(); ++i) {
        const QString& path = lines[i + 1];
        // The root is cleaned before the comparison because callers may pass one with a doubled or
        // trailing slash, and each expected tail brings its own leading slash.
        EXPECT_EQ(path, QDir::cleanPath(root) + expectedTails[i]);
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }
}

}  // namespace

TEST(ResourceLayoutTest, ADataRootBesideTheExecutableMeansPackaged) {
    const ProgramFolder packaged(true), installed(false);
    const ResourceLayout p = ResourceLayout::detect(packaged.bin());
    EXPECT_EQ(p.way(), Way::Packaged);
    EXPECT_EQ(p.root(), packaged.bin() + "/" + ResourceLayout::dataRootName());
    EXPECT_EQ(join(p.folder("stelvane.tandelo.gui"), "logos/mafft.ico"),
              p.root() + "/stelvane/tandelo/gui/logos/mafft.ico");

    const ResourceLayout i = ResourceLayout::detect(installed.bin());
    EXPECT_EQ(i.way(), Way::Installed);
    // The installed root is worked out from the program folder and a path relative to it, then
    // cleaned. The check after this one makes sure that no ".." step is left in the answer.
    EXPECT_EQ(i.root(),
              QDir::cleanPath(installed.bin() + "/" + ResourceLayout::installedDataPath()));
    EXPECT_FALSE(i.root().contains(".."));
}

TEST(ResourceLayoutTest, InstalledOnlyLoadedPackagesHaveAFolder) {
    // Both layouts are built directly from a way and a root, without detect(), and the test
    // creates neither folder. folder() is thus tested on names alone.
    const ResourceLayout installed(Way::Installed, "/opt/tandelo/share/tandelo");
    const ResourceLayout packaged(Way::Packaged, "/bundle/tandelo-data");
    // A try block is used in place of EXPECT_THROW because the key carried by the error has to be
    // read as well. Without the ADD_FAILURE line a call that throws nothing would pass unnoticed.
    try {
        installed.folder("stelvane.nowhere");
        ADD_FAILURE() << "no error for a package that is not loaded";
    } catch (const KeyError& e) {
        EXPECT_EQ(e.key(), "stelvane.nowhere");
    }
    // A packaged layout answers for a well-formed name even when no Package of that name exists.
    EXPECT_EQ(packaged.folder("stelvane.nowhere"), "/bundle/tandelo-data/stelvane/nowhere");
    {
        // The name counts as loaded for as long as this object lives. The inner block ends its
        // life before the last check, which expects the KeyError again.
        const Package package("stelvane.somewhere");
        EXPECT_EQ(installed.folder(package), "/opt/tandelo/share/tandelo/stelvane/somewhere");
        EXPECT_EQ(installed.folder("stelvane.somewhere"), installed.folder(package));
        EXPECT_EQ(packaged.folder(package), "/bundle/tandelo-data/stelvane/somewhere");
    }
    EXPECT_THROW(installed.folder("stelvane.somewhere"), KeyError);  // unloaded again
}

TEST(ResourceLayoutTest, WhatIsNotADottedNameIsATypeError) {
    const ResourceLayout installed(Way::Installed, "/opt/share/tandelo");
    const ResourceLayout packaged(Way::Packaged, "/bundle/tandelo-data");
    // The names cover an empty string, a dot at the start, in the middle twice and at the end,
    // slashes, a part that begins with a digit, and a space. None of them is loaded either, yet
    // the installed layout must answer TypeError and not KeyError, so the form of a name has to be
    // checked before it is looked up.
    for (const QString name : {"", ".gui", "stelvane..gui", "stelvane.gui.", "../etc", "a/b",
                               "stelvane.1gui", "stelvane gui"}) {
        EXPECT_THROW(packaged.folder(name), TypeError) << name.toStdString();
        EXPECT_THROW(installed.folder(name), TypeError) << name.toStdString();
    }
    EXPECT_THROW(Package(".."), TypeError);
}

TEST(ResourceJoin, RelativePathsGoBelowAndAbsoluteOnesComeBackUnchanged) {
    EXPECT_EQ(join("/root/pkg", "logos/mafft.ico"), "/root/pkg/logos/mafft.ico");
    EXPECT_EQ(join("/root/pkg", std::filesystem::path("icons") / "svg" / "run.svg"),
              "/root/pkg/icons/svg/run.svg");
    EXPECT_EQ(join("/root/pkg", "/etc/elsewhere.svg"), "/etc/elsewhere.svg");
    EXPECT_EQ(join("/root/pkg", std::filesystem::path("/etc/elsewhere.svg")), "/etc/elsewhere.svg");
}

TEST(ResourceLookup, BothFormsOfGetAnswerAsTheNamedOnes) {
    // An installed layout finds a package by name only while a Package for it exists, so it is
    // declared before the lookups that pass the name as text.
    static const Package gui("stelvane.tandelo.gui");
    EXPECT_EQ(get("icons/svg/open.svg"), get_common("icons/svg/open.svg"));
    EXPECT_EQ(get("stelvane.tandelo.gui", "logos/mafft.ico"),
              get_local("stelvane.tandelo.gui", "logos/mafft.ico"));
    EXPECT_EQ(get(gui, "logos/mafft.ico"), get_local("stelvane.tandelo.gui", "logos/mafft.ico"));
    EXPECT_EQ(get_common("icons/svg/open.svg"),
              get_local("stelvane.common.resources", "icons/svg/open.svg"));
    EXPECT_TRUE(get_common("x.svg").endsWith("/stelvane/common/resources/x.svg"));

    // Absolute paths: a later change of folder changes nothing.
    const QString before = get_common("x.svg");
    // The current folder belongs to the whole process, so it is kept here and set back for the
    // tests that follow. The check in between is an EXPECT, which lets the restoring line run even
    // when it fails.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    EXPECT_EQ(get_common("x.svg"), before);
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QDir::isAbsolutePath(before));
}

TEST(ResourceLookup, TheCommonFolderIsWorkedOutOnceForTheWholeRun) {
    const ProgramFolder packaged(true);
    const QString probe = packaged.bin() + "/resource_probe";
    // The layout depends on where the executable lies, so the probe itself is copied next to the
    // empty data root made by ProgramFolder.
    ASSERT_TRUE(QFile::copy(RESOURCE_PROBE, probe));
    // Once the data root is gone, a lookup worked out again would say "installed".
    const QStringList lines = runProbe(probe, {"common:x.svg", "drop-root", "common:x.svg"});
    // Three arguments give four lines: the layout, the path, "dropped" and the path again. The
    // data root holds no x.svg, so the path is an answer about the place and not proof of a file.
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "packaged");
    EXPECT_EQ(lines[1], packaged.bin() + "/" + ResourceLayout::dataRootName() +
                            "/stelvane/common/resources/x.svg");
    EXPECT_EQ(lines[2], "dropped");
    EXPECT_EQ(lines[3], lines[1]);
}

TEST(ResourceLookup, FromTheBuildTreeTheDataRootIsFound) {
    const QStringList lines = runProbe(RESOURCE_PROBE, requests);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], "packaged");
    expectFound(lines,
                QFileInfo(RESOURCE_PROBE).absolutePath() + "/" + ResourceLayout::dataRootName());
}

TEST(ResourceLookup, FromAnInstalledPrefixThePackageFoldersAreFound) {
    QTemporaryDir prefix;
    QProcess install;
    // Only the data component goes into the temporary prefix, and the probe is put there by hand
    // further down.
    install.start(CMAKE_COMMAND,
                  {"--install", BUILD_DIR, "--prefix", prefix.path(), "--component", "data"});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    // An installed program of this build: the probe, placed where executables go.
    ASSERT_TRUE(QDir(prefix.path()).mkpath(INSTALL_BINDIR));
    const QString probe = prefix.filePath(INSTALL_BINDIR "/resource_probe");
    ASSERT_TRUE(QFile::copy(RESOURCE_PROBE, probe));
    // A data root beside the probe would make the layout packaged, and the rest of the test would
    // then check the wrong case.
    ASSERT_FALSE(
        QFileInfo::exists(prefix.filePath(INSTALL_BINDIR "/") + ResourceLayout::dataRootName()));

    // The extra request names a package the probe does not declare, which an installed layout must
    // refuse.
    QStringList lines = runProbe(probe, requests + QStringList{"stelvane.nowhere:x.svg"});
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], "installed");
    // takeLast() also removes the error line, which leaves the layout and the four paths, the
    // number expectFound() insists on.
    EXPECT_EQ(lines.takeLast(), "KeyError: 'stelvane.nowhere'");
    expectFound(lines, prefix.filePath(INSTALL_DATADIR));
}
