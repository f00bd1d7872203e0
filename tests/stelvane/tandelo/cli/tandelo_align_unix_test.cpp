// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align as a Unix program, tried the way pipelines and hostile users
// try it: inputs that give their bytes once, outputs that are no regular
// files, full disks, closed descriptors. Each case runs the built program
// with a private TMPDIR and checks its exit status, its last line, its output
// against `mafft`, and that neither a working directory nor an engine program
// is left. Signals and job control: tandelo_align_signals_test.cpp.
#include "stelvane/tandelo/cli/clifixture.h"
#include "support/rownames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Not a regular file's kind: a device, a FIFO.
mode_t kindOf(const QString& path) {
    struct stat found {};
    return ::lstat(encodePath(path).constData(), &found) == 0 ? found.st_mode & S_IFMT : 0;
}

// The names in a folder as the system gives them, sorted.
QList<QByteArray> namesIn(const QByteArray& folder) {
    QList<QByteArray> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    while (const dirent* entry = dir ? ::readdir(dir.get()) : nullptr)
        if (entry->d_name[0] != '.') names << entry->d_name;
    std::sort(names.begin(), names.end());
    return names;
}

// The alignment the `mafft` command gives for the small family.
const QByteArray& fftns1() {
    static const QByteArray alignment = mafftCommand(kFftns1, dataFile("sh3-4.fa"));
    return alignment;
}

struct ScriptRow {
    const char* name;
    const char* script;        // "$1": the small family
    const char* earlier = "";  // what `got` held before the alignment
};

class PipedInput : public Cli, public ::testing::WithParamInterface<ScriptRow> {};
class NoRegularOutput : public Cli, public ::testing::WithParamInterface<ScriptRow> {};
class ClosedDescriptor : public Cli, public ::testing::WithParamInterface<ScriptRow> {};
class ClosedOutput : public Cli, public ::testing::WithParamInterface<ScriptRow> {};
class FullDisk : public Cli, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(PipedInput, IsReadOnce) {
    Running running(Shell{GetParam().script}, {dataFile("sh3-4.fa")}, inScratch());
    EXPECT_EQ(running.finish(), 0) << running.err.toStdString();
    EXPECT_EQ(running.out, fftns1());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PipedInput,
    ::testing::Values(ScriptRow{"PipeAsDevStdin", "cat \"$1\" | \"$ALIGN\" -s fftns1 /dev/stdin"},
                      ScriptRow{"PipeAsDash", "cat \"$1\" | \"$ALIGN\" -s fftns1 -"},
                      ScriptRow{"ProcessSubstitution", "exec \"$ALIGN\" -s fftns1 <(cat \"$1\")"},
                      ScriptRow{
                          "Fifo",
                          "mkfifo in.fifo && { cat \"$1\" > in.fifo & } && exec \"$ALIGN\" -s "
                          "fftns1 in.fifo"}),
    RowName());

TEST_F(Cli, NamesThatAreNotUtf8OpenAndMakeExactlyTheFilesTheyName) {
    // Latin-1 names: no UTF-8 decoder gives their bytes back.
    const QByteArray folder = QFile::encodeName(scratch_.path());
    const QString in = decodePath(folder + "/caf\xe9.fa"), out = decodePath(folder + "/s\xe9.fas");
    FileIO::open(in, "w")->writeBytes(readAll(dataFile("sh3-4.fa")));
    Running running({"-s", "fftns1", "-o", out, in}, inScratch());
    EXPECT_EQ(running.finish(), 0) << running.err.toStdString();
    EXPECT_EQ(FileIO::open(out, "r")->readAll(), fftns1());
    EXPECT_EQ(namesIn(folder), QList<QByteArray>({"caf\xe9.fa", "s\xe9.fas"}));
    for (const QString& name : {in, out}) ::unlink(encodePath(name).constData());  // Qt could not
}

// Written in place, after what was there: `got` receives the alignment.
TEST_P(NoRegularOutput, IsWrittenInPlace) {
    Running running(Shell{GetParam().script}, {dataFile("sh3-4.fa")}, inScratch());
    EXPECT_EQ(running.finish(), 0) << running.err.toStdString();
    EXPECT_EQ(readAll(scratch("got")), GetParam().earlier + fftns1());
    if (QFile::exists(scratch("out"))) {
        EXPECT_EQ(kindOf(scratch("out")), S_IFIFO);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoRegularOutput,
    ::testing::Values(ScriptRow{"Fifo",
                                "mkfifo out && { cat out > got & } && \"$ALIGN\" -s fftns1 -o out "
                                "\"$1\"; s=$?; wait; exit $s"},
                      ScriptRow{"DevStdoutAsAPipe",
                                "\"$ALIGN\" -s fftns1 -o /dev/stdout \"$1\" | cat > got"},
                      ScriptRow{"DevStdoutAppendingToAFile",
                                "echo first > got && exec \"$ALIGN\" -s fftns1 -o /dev/stdout "
                                "\"$1\" >> got",
                                "first\n"}),
    RowName());

TEST_F(Cli, DevicesAreWrittenInPlaceAndAFullOneIsAFailure) {
    // Device nodes of our own, so that a fault could never replace the system's.
    if (::mknod(encodePath(scratch("null")).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(encodePath(scratch("full")).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "device nodes need root: " << errnoMessage().toStdString();
    const QString input = dataFile("sh3-4.fa");
    const Outcome null = run({"-s", "fftns1", "-o", scratch("null"), input});
    EXPECT_EQ(null.code, 0) << null.err.toStdString();
    const Outcome full = run({"-s", "fftns1", "-o", scratch("full"), input});
    EXPECT_EQ(full.code, 1);
    EXPECT_TRUE(lastLine(full.err).endsWith("No space left on device")) << full.err.toStdString();
    EXPECT_EQ(kindOf(scratch("null")), S_IFCHR);
    EXPECT_EQ(kindOf(scratch("full")), S_IFCHR);
}

TEST_P(FullDisk, IsAnIncompleteAlignmentNotASuccess) {
    // Files may not grow past 64 KiB, as on a small full disk: the input and the
    // child's state fit, the alignment of one long sequence with 30 short ones does not.
    QByteArray uneven = ">long\n" + proteinFamily(1, 3000).mid(4);
    for (int s = 0; s < 30; ++s)
        uneven += ">s" + QByteArray::number(s) + "\n" + proteinFamily(1, 30).mid(4);
    const QString input = file("uneven.fa", uneven);
    ASSERT_GT(mafftCommand(kFftns1, input).size(), 64 * 1024);
    Running running(Shell{"ulimit -f 64 && trap '' XFSZ && exec \"$ALIGN\" -s \"$2\" \"$1\""},
                    {input, GetParam()}, inScratch());
    EXPECT_EQ(running.finish(), 1);
    EXPECT_TRUE(
        lastLine(running.err).startsWith("tandelo-align: The alignment MAFFT wrote is incomplete"))
        << running.err.toStdString();
    EXPECT_TRUE(lastLine(running.err).contains("full")) << running.err.toStdString();
    EXPECT_TRUE(running.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Strategies, FullDisk, ::testing::Values("fftns1", "ginsi"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(ClosedDescriptor, DoesNotBreakTheRun) {
    Running running(Shell{GetParam().script}, {dataFile("sh3-4.fa")}, inScratch());
    EXPECT_EQ(running.finish(), 0) << running.err.toStdString();
    EXPECT_EQ(readAll(scratch("got")), fftns1());
}

// With standard output closed the alignment has nowhere to go: a success
// would be a lost result.
TEST_P(ClosedOutput, IsAFailureBeforeTheRun) {
    Running running(Shell{GetParam().script}, {dataFile("sh3-4.fa")}, inScratch());
    EXPECT_EQ(running.finish(), 1);
    EXPECT_TRUE(running.err.contains("standard output is closed")) << running.err.toStdString();
    EXPECT_FALSE(running.err.contains("All-to-all")) << "MAFFT ran for nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedOutput,
    ::testing::Values(ScriptRow{"NoFile", "exec >&- \"$ALIGN\" -s ginsi \"$1\""},
                      ScriptRow{"DevStdout", "exec >&- \"$ALIGN\" -s ginsi -o /dev/stdout \"$1\""},
                      ScriptRow{"DevFd1", "exec >&- \"$ALIGN\" -s ginsi -o /dev/fd/1 \"$1\""}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedDescriptor,
    ::testing::Values(ScriptRow{"StandardOutput", "exec >&- \"$ALIGN\" -s fftns1 -o got \"$1\""},
                      ScriptRow{"StandardInput", "exec <&- \"$ALIGN\" -s fftns1 -o got \"$1\""},
                      ScriptRow{"StandardError", "exec 2>&- \"$ALIGN\" -s fftns1 -o got \"$1\""}),
    RowName());
