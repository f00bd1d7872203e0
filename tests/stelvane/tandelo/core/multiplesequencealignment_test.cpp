// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The analysis object: runs isolated in a child, working directories owned and
// removed, the programmatic entry.
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/common/process/childrole.h"
#include "support/coresupport.h"
#include "support/rownames.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QDir>
#include <csignal>

using namespace testing_support;

namespace {

// Every test gets a temporary folder of its own, so that counting working
// directories is not disturbed by other tests running at the same time.
class Analysis : public ::testing::Test {
protected:
    // Working directories are made under TMPDIR, so pointing it at tmp_ before a test builds its
    // analysis lets workDirs() see that test's directories and no others.
    void SetUp() override {
        previous_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp_.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", previous_); }
    QStringList workDirs() const { return QDir(tmp_.path()).entryList({"mafft_*"}, QDir::Dirs); }
    // Writes into scratch_, not tmp_, so inputs and saved files stay out of the folder where
    // working directories are counted. A second call with the same name replaces the content,
    // which the loops below use to start afresh.
    QString file(const char* name, const QByteArray& bytes) const {
        const QString path = QDir(scratch_.path()).filePath(name);
        FileIO::open(path, "w")->writeBytes(bytes);
        return path;
    }
    QTemporaryDir tmp_, scratch_;
    QByteArray previous_;
};

// fetch or quick in a child whose files cannot grow past `limit` bytes, as on a
// full disk (the signal such a write raises is ignored, as MAFFT's writes need).
JobRegistration limitedSave("test.limited_save", [](const QVariantMap& p) {
    // The limit holds for the whole process and is inherited by the programs it starts, so it is
    // set in a child role and never in the test process itself. With the signal ignored, a write
    // past the limit fails with an error the code can report instead of ending the process.
    const rlimit limit{rlim_t(p["limit"].toLongLong()), RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
    // fetch only needs the results folder of a run already made, so nothing is aligned under the
    // limit. quick does the whole alignment under it.
    if (p["how"] == "fetch") {
        MultipleSequenceAlignment msa;
        msa.results = p["results"].toString();
        msa.fetch(p["save"].toString());
    } else {
        quick(p["input"].toString(), p["save"].toString(), "fftns1");
    }
    return 0;
});

// No redirection here: the text goes to the child's real standard output, which the parent points
// at a file to compare bytes.
JobRegistration printing("test.fftns1", [](const QVariantMap& p) {
    fftns1(p["input"].toString());
    return 0;
});

// Returns decoded text, so it cannot show whether bytes outside UTF-8 survived. An exception from
// the body passes through, which the tests for failing runs rely on.
QString captureStdout(const std::function<void()>& body) {
    auto out = std::make_shared<CaptureStream>();
    redirect(standardStreams(), "stdout", TextStreamPtr(out), [&](TextStreamPtr) { body(); });
    return out->text();
}

}  // namespace

TEST_F(Analysis, ANewObjectStartsAutomaticWithNothingToFetch) {
    MultipleSequenceAlignment msa;
    EXPECT_EQ(msa.strategyKey(), "auto");
    EXPECT_TRUE(msa.settings.method->isAuto());
    EXPECT_TRUE(msa.file.isNull() && msa.target.isNull() && msa.results.isNull() &&
                msa.strategy.isNull());
    try {
        msa.fetch(file("out.fas", ""));
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.message(), "No results to fetch.");
    }
    // A refused key must leave the earlier choice in place, as the next line checks.
    EXPECT_THROW(msa.setStrategyKey("fast"), ValueError);
    EXPECT_EQ(msa.strategyKey(), "auto");
}

// The window keeps one analysis for its life: a method chosen before must leave
// nothing behind (G-INS-i's 1000 iterations would turn a large auto run into FFT-NS-i).
TEST_F(Analysis, ChoosingAMethodChangesTheMethodAloneAndARunAppliesIt) {
    const MultipleSequenceAlignment fresh;
    MultipleSequenceAlignment msa;
    msa.setStrategyKey("ginsi");
    EXPECT_EQ(msa.settings.method->key, "ginsi");
    // The ginsi rule would set iterate to 1000. It is still 0 because choosing a method only
    // records it; the rule is applied when a run starts.
    EXPECT_EQ(msa.settings.iterate, 0);
    msa.setStrategyKey("auto");
    EXPECT_EQ(msa.settings, fresh.settings);
}

// The affinity, not the machine's count: taskset, containers and batch systems narrow it.
// On one processor MAFFT's unthreaded path is the faster.
TEST_F(Analysis, ANewObjectThreadsOnEveryProcessorItMayRunOn) {
    const int allowed = ScopedAffinity::allowed();
    // The count is taken when the object is built: four allowed processors give 4 threads, a
    // single one gives 0, the unthreaded path.
    EXPECT_EQ(MultipleSequenceAlignment().settings.numthreads, allowed > 1 ? allowed : 0);
    if (allowed < 2) GTEST_SKIP() << "one processor only: the affinity cannot be narrowed";
    for (const auto& [processors, threads] : {std::pair{1, 0}, std::pair{2, 2}}) {
        // Narrowed before the object is built, since a later change of affinity would not alter
        // its numthreads.
        ScopedAffinity narrowed(processors);
        const MultipleSequenceAlignment msa;
        EXPECT_EQ(msa.settings.numthreads, threads);
        // The child's copy threads as its parent chose.
        EXPECT_EQ(MultipleSequenceAlignment::fromVariant(msa.toVariant())->settings.numthreads,
                  threads);
    }
}

namespace {

struct TrimRow {
    const char* name;
    QByteArray in, out;
};

// Analysis already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class Trim : public Analysis, public ::testing::WithParamInterface<TrimRow> {};

}  // namespace

TEST_P(Trim, WritesEveryLineEndAsOneLineFeed) {
    const QString out = file("trimmed", "");
    MultipleSequenceAlignment::_trim(file("in", GetParam().in), out);
    EXPECT_EQ(readAll(out), GetParam().out);
}

// In the mixed case "\r\r\n" is a lone carriage return followed by a CR LF pair, so it becomes two
// line feeds, not one or three. Empty input stays empty: the missing last line feed is added only
// where there is a last line.
INSTANTIATE_TEST_SUITE_P(
    Cases, Trim,
    ::testing::Values(TrimRow{"CarriageReturnLineFeeds", ">a\r\nAC\r\n", ">a\nAC\n"},
                      TrimRow{"LoneCarriageReturns", ">a\rAC\rGT\r", ">a\nAC\nGT\n"},
                      // A last line without an end gets one: MAFFT loops without it.
                      TrimRow{"MixedEndsAndNoneLast", ">a\r\r\nAC", ">a\n\nAC\n"},
                      TrimRow{"AHeaderLast", ">a\nAC\n>b", ">a\nAC\n>b\n"},
                      TrimRow{"Empty", "", ""},
                      TrimRow{"NamesKeptByteForByte", ">\xc3\xa9 t\tx\nAC\n",
                              ">\xc3\xa9 t\tx\nAC\n"}),
    RowName());

TEST_F(Analysis, LaunchAlignsInAChildAndKeepsOnlyTheLatestDirectory) {
    const QString input = dataFile("sh3-4.fa");
    {
        // The inner scope ends the object's life before the final check, which shows that
        // destroying it removes the last working directory.
        MultipleSequenceAlignment msa(input);
        msa.setStrategyKey("fftns1");
        const QString printed = captureStdout([&] { msa.launch(); });
        // Copied because the second launch gives msa.target a new value.
        const QString first = msa.target;
        EXPECT_TRUE(first.startsWith(QDir::fromNativeSeparators(tmp_.path()) + "/mafft_"));
        EXPECT_EQ(msa.results, first);
        EXPECT_EQ(msa.strategy, "FFT-NS-1");  // brought back for a Clustal header
        // In the child's answer: the directory holds what MAFFT's run leaves, no more.
        EXPECT_FALSE(QFileInfo::exists(first + "/strategy"));
        EXPECT_TRUE(printed.contains("Strategy: FFT-NS-1\n")) << printed.toStdString();
        EXPECT_TRUE(printed.endsWith(QString("Results: %1\n").arg(first))) << printed.toStdString();
        // pre is the file in the working directory that holds the alignment; fetch copies it
        // further down.
        EXPECT_EQ(readAll(first + "/pre"), mafftCommand(kFftns1, input));

        auto progress = std::make_shared<CaptureStream>();
        // With a log set, the child's progress arrives in that stream, apart from the captured
        // standard output.
        msa.log = progress;
        captureStdout([&] { msa.launch(); });
        EXPECT_TRUE(progress->text().contains("STEP")) << progress->text();
        EXPECT_NE(msa.target, first);
        // The second launch has removed the first directory, so just the newest is left while the
        // object lives.
        EXPECT_EQ(workDirs(), QStringList{QFileInfo(msa.target).fileName()});
        const QString out = file("out.fas", "old content that is replaced");
        msa.fetch(out);
        EXPECT_EQ(readAll(out), readAll(msa.results + "/pre"));
    }
    EXPECT_TRUE(workDirs().isEmpty());
}

// No input name and a name with no file behind it both fail inside the child. The parent sees only
// the exit code, so both give the same general message.
TEST_F(Analysis, AFailedChildIsAnInternalErrorAndLeavesNothingBehind) {
    for (const QString& input : {QString(), QDir(scratch_.path()).filePath("missing.fa")}) {
        {
            MultipleSequenceAlignment msa(input);
            // A made-up earlier result: a failed launch must neither clear it nor replace it with
            // the new directory.
            msa.results = "/earlier/run";
            try {
                captureStdout([&] { msa.launch(); });
                FAIL();
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.message(), "MAFFT internal error, please check logs.");
            }
            EXPECT_EQ(msa.results, "/earlier/run");
            EXPECT_EQ(msa.exitcode, 1);
        }
        EXPECT_TRUE(workDirs().isEmpty());
    }
}

TEST_F(Analysis, RunInThisProcessMakesItsOwnDirectoryUnlessGivenOne) {
    const QString before = QDir::currentPath();
    {
        // Carriage returns in the input show that run() trims its own copy, infile, before MAFFT
        // reads it.
        MultipleSequenceAlignment msa(
            file("in.fa", ">a\r\nMKVLAAGIVALLLAAGCSS\r\n>b\r\nMKVLAGIVALLAAGCSS\r\n"));
        msa.setStrategyKey("fftns1");
        captureStdout([&] { msa.run(); });
        EXPECT_EQ(msa.strategy, "FFT-NS-1");
        EXPECT_EQ(msa.results, msa.target);
        EXPECT_FALSE(readAll(msa.target + "/infile").contains('\r'));
        // The run must leave the process in the directory it started from, as relative paths
        // elsewhere depend on it. The same is checked below after a run that throws.
        EXPECT_EQ(QDir::currentPath(), before);
        EXPECT_EQ(workDirs().size(), 1);
    }
    EXPECT_TRUE(workDirs().isEmpty());
    MultipleSequenceAlignment broken(file("none.fa", ">only a header\n"));
    // With a target given, run() works there and makes no mafft_ directory of its own.
    broken.target = scratch_.path();
    broken.settings.memopt = " -W 8 ";  // collides with a key given directly: the driver refuses
    broken.setStrategyKey("fftns1");
    // Within this process the exception keeps its type and reaches the caller as a ValueError,
    // whereas launch() turns a child's failure into its general RuntimeError.
    EXPECT_THROW(captureStdout([&] { broken.run(); }), ValueError);
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_TRUE(workDirs().isEmpty());
}

TEST_F(Analysis, TheChildsCopyCarriesTheWholeStateButNeverRemovesTheDirectory) {
    MultipleSequenceAlignment msa("in.fa");
    msa.setStrategyKey("ginsi");
    // Set up by hand as a launch would leave it: the parent object owns the directory and target
    // names its path.
    msa.workingDirectory = TemporaryDirectory::make("mafft_");
    msa.target = msa.workingDirectory->path();
    msa.settings.treeout = true;
    {
        const auto copy = MultipleSequenceAlignment::fromVariant(msa.toVariant());
        EXPECT_EQ(copy->file, "in.fa");
        EXPECT_EQ(copy->strategyKey(), "ginsi");
        EXPECT_EQ(copy->target, msa.target);
        EXPECT_EQ(copy->settings, msa.settings);
        // The copy knows the directory without owning it. If it did own it, the child would delete
        // the results on its way out, before the parent could read them.
        EXPECT_FALSE(copy->workingDirectory->owning());
    }
    EXPECT_TRUE(QDir(msa.target).exists());
}

TEST_F(Analysis, QuickPrintsOrSavesTheAlignmentWithOneMoreLineFeed) {
    const QString input = dataFile("sh3-4.fa");
    const QByteArray expected = mafftCommand(kFftns1, input);
    const QString printed = captureStdout([&] { fftns1(input); });
    EXPECT_TRUE(printed.startsWith("Strategy: FFT-NS-1\n"));
    // Only the end is compared, since the strategy line comes first. The added line feed follows
    // the one that already ends MAFFT's output.
    EXPECT_TRUE(printed.endsWith(QString::fromUtf8(expected) + "\n"));

    const QString save = file("saved.fas", "");
    captureStdout([&] { quick(input, save, "fftns1"); });
    // The saved file holds the alignment and the line feed alone, without the strategy line that
    // is printed.
    EXPECT_EQ(readAll(save), expected + "\n");

    try {
        quick(input, save, "fast");
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_EQ(e.message(), "new value 'fast' for field 'strategy' not in list");
    }
    EXPECT_TRUE(workDirs().isEmpty());  // refused before any child or directory
    try {
        // Without an input the call gets as far as the child and fails there, so the message is
        // the general one, unlike the refused strategy above.
        captureStdout([&] { quick(); });
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.message(), "MAFFT internal error, please check logs.");
    }
    EXPECT_TRUE(workDirs().isEmpty());
}

TEST_F(Analysis, ASaveThatFailsLeavesTheOldFileAsItWas) {
    const QString input = dataFile("sh3-4.fa");
    const QByteArray alignment = mafftCommand(kFftns1, input);
    MultipleSequenceAlignment done(input);
    done.setStrategyKey("fftns1");
    // Made once without a limit, to give the fetch case a finished result to copy.
    captureStdout([&] { done.launch(); });
    // fetch copies pre, quick adds a line feed: one byte more than the limit allows.
    for (const auto& [how, limit] :
         {std::pair{"fetch", alignment.size() - 1}, std::pair{"quick", alignment.size()}}) {
        // Written again for each case, so the second does not depend on what the first left.
        const QString save = file("old.fas", "keep me");
        // Kept in tmp_, because the listing of scratch_ below must find old.fas and nothing else.
        auto err = FileIO::open(QDir(tmp_.path()).filePath("err"), "w");
        ChildSpec setup;
        setup.stdoutFd = ChildSpec::kNull;
        setup.stderrFd = err->fileno();
        const QVariantMap payload{{"how", how},
                                  {"results", done.results},
                                  {"input", input},
                                  {"save", save},
                                  {"limit", limit}};
        // With an alignment of 1,000 bytes, fetch writes 1,000 under a limit of 999 and quick
        // 1,001 under 1,000. The child's own pre still fits in the second case, so it is the save
        // that fails.
        EXPECT_EQ(startChildRole("test.limited_save", payload, setup)->wait(), 1) << how;
        EXPECT_EQ(readAll(save), "keep me") << how;
        EXPECT_TRUE(readAll(err->path()).contains("File too large"))
            << readAll(err->path()).toStdString();
        // Hidden files are listed too, so that a partly written temporary file left beside the
        // target would be noticed.
        EXPECT_EQ(QDir(scratch_.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"old.fas"});
    }
}

TEST_F(Analysis, QuickCopiesTheAlignmentByteForByte) {
    // A Latin-1 letter in a name is no UTF-8: decoded, it would come back as another character.
    const QString input =
        file("latin1.fa", ">caf\xe9 au lait\nMKVLAAGIVALLLAAGCSS\n>b\nMKVLAGIVALLAAGCSS\n");
    const QByteArray expected = mafftCommand(kFftns1, input);
    // Makes sure the reference itself holds the raw byte; otherwise the comparisons below would
    // prove nothing about it.
    ASSERT_TRUE(expected.contains("caf\xe9 au lait"));
    const QString save = file("saved.fas", "");
    captureStdout([&] { quick(input, save, "fftns1"); });
    EXPECT_EQ(readAll(save), expected + "\n");

    // Printing is checked through a child whose output is a file, as captureStdout would decode
    // the bytes.
    auto out = FileIO::open(QDir(tmp_.path()).filePath("out"), "w");
    ChildSpec setup;
    setup.stdoutFd = out->fileno();
    EXPECT_EQ(startChildRole("test.fftns1", {{"input", input}}, setup)->wait(), 0);
    EXPECT_TRUE(readAll(out->path()).endsWith(expected + "\n"))
        << readAll(out->path()).toStdString();
}
