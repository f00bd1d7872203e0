// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align's -o as a hostile user tries it, through bash: it writes where
// the user pointed (through a descriptor, through a link, beside or in place)
// and keeps what the user owns (earlier content, owner, link), says what it
// cannot do before MAFFT starts, and ends standard error with its own words.
// Each row checks the exit status, the last line on standard error, the bytes
// written, facts about what must stay as it was, and that no working directory
// is left. Rows that need another user run the program as nobody (setpriv).
#include "stelvane/tandelo/cli/clifixture.h"
#include "support/rownames.h"

#include <unistd.h>
#include <QRegularExpression>

using namespace testing_support;

namespace {

struct Row {
    const char* name;
    bool root;  // needs root: to give a file away, or to run the program as nobody ("$AS")
    // Runs in a scratch folder: "$ALIGN" the program, "$1" the input,
    // expected.fa the alignment `mafft` gives for it.
    const char* script;
    int code;
    const char* lastLine;  // the last line on standard error, a regular expression
    bool beforeRun;        // said before MAFFT started: the only line
    const char* output;    // a file that must hold the alignment, after `earlier`
    const char* earlier;
    // A script run afterwards in the scratch folder, and what it must print.
    const char* facts;
    const char* factsSay;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

#define RUN " \"$ALIGN\" -s fftns1 -o"
#define AS " $AS \"$ALIGN\" -s fftns1 -o"

const Row kRows[] = {
    // 1: names of open descriptors are written through them, keeping their append mode.
    {"AppendsThroughDevFd", false, "echo earlier > all.fa; exec 3>>all.fa;" RUN " /dev/fd/3 \"$1\"",
     0, "Results: .*", false, "all.fa", "earlier\n", nullptr, nullptr},
    {"AppendsThroughProcSelfFd", false,
     "echo earlier > all.fa; exec 4>>all.fa;" RUN " /proc/self/fd/4 \"$1\"", 0, "Results: .*",
     false, "all.fa", "earlier\n", nullptr, nullptr},
    {"AppendsToTheLogThroughDevStderr", false,
     "echo earlier > hist.log;" RUN " /dev/stderr \"$1\" 2>>hist.log", 0, "", false, nullptr,
     nullptr,
     "head -n 1 hist.log; grep -c '^Results: ' hist.log; "
     "tail -c $(stat -c %s expected.fa) hist.log | cmp - expected.fa && echo the alignment last",
     "earlier\n1\nthe alignment last\n"},
    // 2: another user's file keeps its owner and group, and loses set-ID bits.
    {"KeepsAnotherUsersOwnership", true,
     "echo earlier > theirs.fa; chown 65534:65534 theirs.fa; chmod 6755 theirs.fa; exec" RUN
     " theirs.fa \"$1\"",
     0, "Results: .*", false, "theirs.fa", "", "stat -c '%u:%g %a' theirs.fa", "65534:65534 755\n"},
    {"WritesInPlaceWhereTheOwnerCannotBeKept", true,
     "mkdir -m 1777 shared; echo earlier > shared/root.fa; chmod 666 shared/root.fa; exec" AS
     " shared/root.fa \"$1\"",
     0, "Results: .*", false, "shared/root.fa", "",
     "stat -c '%u:%g %a' shared/root.fa; ls -A shared", "0:0 666\nroot.fa\n"},
    // 3: links.
    {"ADanglingLinkGetsItsTarget", false, "ln -s made.fa link.fa; exec" RUN " link.fa \"$1\"", 0,
     "Results: .*", false, "made.fa", "", "readlink link.fa", "made.fa\n"},
    {"ALinkLoopIsRefusedBeforeTheRun", false, "ln -s b a; ln -s a b; exec" RUN " a \"$1\"", 1,
     "tandelo-align: Cannot write to a: Too many levels of symbolic links", true, nullptr, nullptr,
     "readlink a b", "b\na\n"},
    // 4: any name the file system takes, however little room it leaves beside.
    {"TheLongestNameIsWritten", false, "exec" RUN " $(printf %0252d 0).fa \"$1\"", 0, "Results: .*",
     false, nullptr, nullptr, "cmp $(printf %0252d 0).fa expected.fa && ls -A | wc -l", "3\n"},
    {"ANameTooLongIsRefusedBeforeTheRun", false, "exec" RUN " $(printf %0253d 0).fa \"$1\"", 1,
     "tandelo-align: Cannot write to 0+\\.fa: File name too long", true, nullptr, nullptr, "ls -A",
     "expected.fa\nin.fa\n"},
    // 5: a folder that takes no new file; what is known before the run.
    {"AFileInAReadOnlyFolderIsWrittenInPlace", true,
     "mkdir ro; echo earlier > ro/out.fa; chown 65534 ro/out.fa; chmod 555 ro; exec" AS
     " ro/out.fa \"$1\"",
     0, "Results: .*", false, "ro/out.fa", "", "stat -c '%u %a' ro/out.fa; ls -A ro",
     "65534 644\nout.fa\n"},
    {"ANewFileInAReadOnlyFolderIsRefusedBeforeTheRun", true,
     "mkdir -m 555 ro; exec" AS " ro/out.fa \"$1\"", 1,
     "tandelo-align: Cannot write to ro/out.fa: Permission denied", true, nullptr, nullptr,
     "ls -A ro", ""},
    {"AMissingFolderIsRefusedBeforeTheRun", false, "exec" RUN " missing/out.fa \"$1\"", 1,
     "tandelo-align: Cannot write to missing/out.fa: No such file or directory", true, nullptr,
     nullptr, nullptr, nullptr},
    {"AParentThatIsAFileIsRefusedBeforeTheRun", false,
     "echo > file; exec" RUN " file/out.fa \"$1\"", 1,
     "tandelo-align: Cannot write to file/out.fa: Not a directory", true, nullptr, nullptr, nullptr,
     nullptr},
    {"ADirectoryIsRefusedBeforeTheRun", false, "mkdir dir; exec" RUN " dir \"$1\"", 1,
     "tandelo-align: Cannot write to dir: Is a directory", true, nullptr, nullptr, "ls -A dir", ""},
    // 6: the report ends standard error, after every line of MAFFT's, run after run.
    {"TheReportComesAfterMafftsLastLine", false,
     "for i in $(seq 50); do" RUN " out.fa \"$1\" 2> err || exit; l=$(tail -n 1 err); "
     "[[ $l == Results:* ]] || { echo \"run $i: $l\" >&2; exit 9; }; done; cat err >&2",
     0, "Results: .*", false, "out.fa", "", nullptr, nullptr},
    // 7: a working directory that cannot be removed is said as ours and is no success.
    {"AWorkingDirectoryLeftBehindIsAFailure", true,
     AS " out.fa \"$1\" & until compgen -G \"$TMPDIR/mafft_*/infile\" > /dev/null; "
        "do sleep 0.01; done; chmod 555 \"$TMPDIR\"; wait $!; s=$?; chmod 777 \"$TMPDIR\"; "
        "rm -r \"$TMPDIR\"/mafft_*; exit $s",
     1,
     "tandelo-align: Cannot remove .*/mafft_\\w+: Permission denied \\(the alignment is complete; "
     "remove it by hand\\)",
     false, "out.fa", "", nullptr, nullptr},
};

#undef RUN
#undef AS

class Output : public Cli, public ::testing::WithParamInterface<Row> {};

}  // namespace

TEST_P(Output, WritesWhereItWasPointedAndKeepsWhatTheUserOwns) {
    const Row& row = GetParam();
    if (row.root && ::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give a file to nobody or to run the program as nobody";
    // A long enough FFT-NS-1 for the working directory to be caught while it is there.
    const bool slow = QByteArray(row.name).contains("WorkingDirectory");
    FileIO::open(scratch("in.fa"), "w")
        ->writeBytes(slow ? proteinFamily(600, 300) : readAll(dataFile("sh3-4.fa")));
    static const QByteArray small = mafftCommand(kFftns1, dataFile("sh3-4.fa"));
    FileIO::open(scratch("expected.fa"), "w")
        ->writeBytes(slow ? mafftCommand(kFftns1, scratch("in.fa")) : small);
    if (row.root)  // open to nobody
        for (const QString& dir : {tmp_.path(), scratch_.path()})
            ::chmod(QFile::encodeName(dir).constData(), 0777);

    Running run(Shell{row.script}, {"in.fa"}, inScratch());
    // Fifty runs in one row: a deadline for a hang, not for a slow machine.
    EXPECT_EQ(run.finish(300000), row.code) << run.err.right(600).toStdString();
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(row.lastLine))
                    .match(QString::fromUtf8(lastLine(run.err)))
                    .hasMatch())
        << run.err.right(600).toStdString();
    if (row.beforeRun) {
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    if (row.output) {
        EXPECT_EQ(readAll(scratch(row.output)), row.earlier + readAll(scratch("expected.fa")));
    }
    if (row.facts) {
        Running facts(Shell{row.facts}, {}, inScratch());
        EXPECT_EQ(facts.finish(), 0) << facts.err.toStdString();
        EXPECT_EQ(facts.out, row.factsSay);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Output, ::testing::ValuesIn(kRows), RowName());

// Two runs given one output at once: the second is refused before it starts,
// and the first one's file is whole.
TEST_F(Cli, ASecondRunOnTheSameOutputIsRefusedWhileTheFirstWrites) {
    const QByteArray expected = mafftCommand(kGinsi, busyInput());
    for (const char* before : {"", "echo earlier > same.fa; "}) {
        Running first(Shell{QString(before) + "exec \"$ALIGN\" -s ginsi -o same.fa busy.fa"}, {},
                      inScratch());
        ASSERT_TRUE(first.waitFor([&] { return first.err.contains("All-to-all"); }));
        Running second({"-s", "fftns1", "-o", "same.fa", dataFile("sh3-4.fa")}, inScratch());
        EXPECT_EQ(second.finish(), 1);
        EXPECT_EQ(second.err,
                  "tandelo-align: Cannot write to same.fa: it is already being written by another "
                  "run (wait for it to end, or choose another file)\n");
        EXPECT_EQ(first.finish(), 0) << first.err.right(300).toStdString();
        EXPECT_EQ(readAll(scratch("same.fa")), expected) << before;
        QFile::remove(scratch("same.fa"));
    }
    // Once it has ended, the file is free again.
    Running third({"-s", "fftns1", "-o", "same.fa", dataFile("sh3-4.fa")}, inScratch());
    EXPECT_EQ(third.finish(), 0) << third.err.toStdString();
}
