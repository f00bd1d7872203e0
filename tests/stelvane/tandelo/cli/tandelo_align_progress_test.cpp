// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align's progress: one self-rewriting line on a terminal, MAFFT's own
// text on a pipe or with --verbose; the alignment the same either way.
#include "stelvane/tandelo/cli/clifixture.h"

#include <pty.h>
#include <unistd.h>

using namespace testing_support;

namespace {

class Progress : public Cli {
protected:
    void SetUp() override {
        Cli::SetUp();
        FileIO::open(input_, "w")->writeBytes(proteinFamily(40, 150));
    }

    // Standard error on a pty, standard output captured.
    int onTerminal(const QStringList& args, QByteArray& tty, QByteArray& out) {
        int master = -1, slave = -1;
        EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        const UniqueFd ownMaster(master);
        UniqueFd ownSlave(slave);
        Running::Setup setup = inScratch();
        setup.stderrFd = slave;
        setup.terminal = master;
        Running run(args + QStringList{input_}, setup);
        ownSlave.reset();
        const int code = run.finish(60000);
        tty = run.tty;
        out = run.out;
        return code;
    }

    const QString input_ = scratch("family.fa");
};

TEST_F(Progress, OnATerminalOneLineRewritesItselfInPlaceOfMafftsText) {
    QByteArray tty, out;
    ASSERT_EQ(onTerminal({"-s", "ginsi"}, tty, out), 0) << tty.toStdString();
    EXPECT_EQ(out, mafftCommand(kGinsi, input_));
    // Up to the report, a single line: carriage returns, never a line end.
    const QByteArray line = tty.left(tty.indexOf("Strategy: G-INS-i"));
    EXPECT_FALSE(line.contains('\n')) << line.toStdString();
    for (const char* shown : {"\rAligning every pair", "\rAligning progressively",
                              "\rRefining, cycle 1", "no fixed end", "%", "\x1b[K"})
        EXPECT_TRUE(line.contains(shown)) << shown << " in " << line.toStdString();
    for (const char* hidden : {"All-to-all", "STEP", "Version"})
        EXPECT_FALSE(tty.contains(hidden)) << hidden;
    EXPECT_TRUE(line.endsWith("\r\x1b[K")) << "erased before the report";
}

TEST_F(Progress, VerboseOrAPipeKeepsMafftsTextAsItIs) {
    QByteArray tty, out;
    ASSERT_EQ(onTerminal({"--verbose", "-s", "fftns1"}, tty, out), 0);
    EXPECT_EQ(out, mafftCommand(kFftns1, input_));
    EXPECT_TRUE(tty.contains("Making a distance matrix")) << tty.toStdString();
    EXPECT_FALSE(tty.contains("Computing distances"));

    Running piped({"-s", "fftns1", input_}, inScratch());
    ASSERT_EQ(piped.finish(), 0);
    EXPECT_EQ(piped.out, mafftCommand(kFftns1, input_));
    EXPECT_TRUE(piped.err.contains("Progressive alignment 1/1"));
    EXPECT_TRUE(piped.err.contains("\rSTEP "));
    EXPECT_FALSE(piped.err.contains("Computing distances"));
    EXPECT_FALSE(piped.err.contains("\x1b[K"));
}

// The child's message after a failure is not hidden with MAFFT's text.
TEST_F(Progress, AFailureOnATerminalSaysWhy) {
    FileIO::open(input_, "w")->writeBytes(">a\nMKVLUA\n>b\nMKVLA\n");
    QByteArray tty, out;
    EXPECT_EQ(onTerminal({"-s", "ginsi"}, tty, out), 1);
    // What stays on the screen after the line is erased.
    const QByteArray shown = tty.mid(tty.lastIndexOf("\x1b[K") + 3);
    EXPECT_TRUE(shown.startsWith("tandelo-align: The sequences contain the letter \"U\""))
        << tty.toStdString();
    EXPECT_TRUE(out.isEmpty());
}

}  // namespace
