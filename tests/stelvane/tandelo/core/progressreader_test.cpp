// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The progress reader on MAFFT's own progress text (recorded from real runs,
// tests/data/progress) and on synthetic timed runs.
#include "stelvane/tandelo/core/progressreader.h"

#include <gtest/gtest.h>
#include <QFile>
#include <cmath>
#include "support/qtprinters.h"

using namespace stelvane::tandelo;

namespace {

// A file that cannot be opened only records a failure here, and the text comes back empty.
// ASSERT_TRUE would stop at once, but it returns without a value and so does not compile in a
// function that returns a QString.
QString fixture(const QString& name) {
    QFile file(QStringLiteral(TEST_DATA_DIR "/progress/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

struct Recorded {
    const char* name;      // fixture file, without ".txt"
    const char* strategy;  // what the run was asked for
    QStringList stages;    // opened in this order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Recorded. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Recorded& run, std::ostream* os) {
    *os << run.name;
}

const QStringList fftns1Stages{"Computing distances", "Building the guide tree",
                               "Aligning progressively"};
const QStringList ginsiStages{"Aligning every pair", "Building the guide tree",
                              "Aligning progressively", "Weighting the sequences", "Refining"};

// Each recording is read twice: in small pieces, with a snapshot checked after each one, and then
// in a single feed by a second reader. Both must report the same stages and end on the same label,
// so where the text happens to be cut may not matter.
class RecordedRun : public testing::TestWithParam<Recorded> {};

// Pieces of every size up to 40 characters: lines, carriage returns and
// backspaces split anywhere.
TEST_P(RecordedRun, StagesComeInOrderAndTheFractionNeverGoesBack) {
    const Recorded& run = GetParam();
    const QString text = fixture(QString::fromLatin1(run.name) + QStringLiteral(".txt"));
    ProgressReader reader(programsForStrategy(QString::fromLatin1(run.strategy)));
    double last = 0;
    QString lastLabel;
    // Pieces grow 1, 2, 3 up to 40 and then start again at 1, so the first ones begin at 0, 1, 3
    // and 6. The step moves `at` by the piece just fed before it changes the size; the other order
    // would skip or repeat text. mid() shortens the last piece to what is left.
    for (qsizetype at = 0, piece = 1; at < text.size(); at += piece, piece = piece % 40 + 1) {
        reader.feed(QStringView(text).mid(at, piece));
        const ProgressSnapshot now = reader.snapshot();
        ASSERT_GE(now.fraction, last) << "after " << at + piece << " characters: " << now.label;
        ASSERT_LE(now.fraction, 1.0);
        last = now.fraction;
        // A snapshot can have no label, as it does before any text is fed. The last one that had a
        // label is kept for the failure message and for the comparison with the reader that gets
        // the text whole.
        if (!now.label.isEmpty()) lastLabel = now.label;
    }
    EXPECT_EQ(reader.stagesSeen().join(", "), run.stages.join(", "));
    // All the text read, the run is at its end but for the word that it succeeded.
    EXPECT_GE(last, run.stages.contains("Refining") ? 0.6 : 0.99) << lastLabel;
    // The text alone may take the fraction up to 1.0 at most; finish() has to bring it there. The
    // comparison is exact, so a sum of stage shares that merely ends close to 1 would not pass.
    reader.finish();
    EXPECT_EQ(reader.snapshot().fraction, 1.0);

    ProgressReader whole(programsForStrategy(QString::fromLatin1(run.strategy)));
    whole.feed(text);
    EXPECT_EQ(whole.stagesSeen().join(", "), run.stages.join(", "));
    EXPECT_EQ(whole.snapshot().label, lastLabel);
}

// For the two auto recordings the reader is told only "auto" and has to find out from the text
// which stages are run: those of G-INS-i for the small one, those of FFT-NS-1 for the large one.
// Test names may not hold a hyphen, so "auto-small" becomes "autosmall".
INSTANTIATE_TEST_SUITE_P(
    Methods, RecordedRun,
    testing::Values(Recorded{"fftns1", "fftns1", fftns1Stages},
                    Recorded{"ginsi", "ginsi", ginsiStages},
                    Recorded{"auto-small", "auto", ginsiStages},
                    Recorded{"auto-large", "auto", fftns1Stages},
                    Recorded{"fftns2", "fftns2",
                             fftns1Stages + QStringList{"Computing distances again",
                                                        "Building the guide tree again",
                                                        "Aligning progressively again"}},
                    Recorded{"fftnsi", "fftnsi",
                             fftns1Stages + QStringList{"Computing distances again",
                                                        "Building the guide tree again",
                                                        "Aligning progressively again",
                                                        "Computing distances from the alignment",
                                                        "Weighting the sequences", "Refining"}},
                    Recorded{"linsi", "linsi", ginsiStages},
                    Recorded{"parttree", "parttree", {"Aligning groups"}}),
    [](const auto& info) { return QString(info.param.name).remove('-').toStdString(); });

}  // namespace

namespace {

// A clock the test moves.
struct FakeClock {
    double now = 0;
    // The function returned reads `now` through this object, so the clock must outlive the reader
    // and stay where it is. The tests declare it before the reader, which is therefore destroyed
    // first.
    ProgressReader::Clock clock() {
        return [this] { return now; };
    }
};

// disttbfast's text for FFT-NS-1 on `n` sequences, one piece per counter, each
// with the time it takes: `seconds` for the distances, the tree and the
// progressive alignment.
struct Piece {
    QString text;
    // Passes after the text is fed, so a snapshot taken then sees a counter that is one step old.
    double seconds;
};
// The headings take no time; each stage's seconds are spread evenly over its counters. With 3000
// sequences the distances count 1, 31, 61 up to 2971, the tree 0, 30 up to 2970, and the alignment
// each step from 1 to 2999, since joining n sequences takes n - 1 steps. The array is taken by
// reference so that its length of three is part of the type.
QList<Piece> fftns1Run(int n, const double (&seconds)[3]) {
    QList<Piece> pieces{{"nthread = 0\nrescale = 1\n\nMaking a distance matrix ..\n", 0}};
    const int steps = 100;
    for (int i = 0; i < steps; ++i)
        pieces << Piece{QString("\r%1 / %2").arg(i * n / steps + 1, 5).arg(n), seconds[0] / steps};
    pieces << Piece{"\ndone.\n\nConstructing a UPGMA tree (efffree=1) ... \n", 0};
    for (int i = 0; i < steps; ++i)
        pieces << Piece{QString("\r%1 / %2").arg(i * n / steps, 5).arg(n), seconds[1] / steps};
    pieces << Piece{"\ndone.\n\nProgressive alignment 1/1... \n", 0};
    for (int i = 1; i < n; ++i)
        pieces << Piece{QString("\rSTEP %1 / %2  f\b\b").arg(i, 5).arg(n - 1),
                        seconds[2] / (n - 1)};
    return pieces;
}

// A run whose stages keep the typical shares, and runs whose stages take a
// quarter more or less: an estimate can only assume that the stages to come
// keep their typical shares.
struct Pace {
    const char* name;
    double seconds[3];
    double tolerance;  // of the true time left, at a fifth, half and four fifths of the run
};

// Feeds the synthetic run piece by piece while the fake clock moves on, and compares the estimate
// with the time that is really left, which is known because the length of every stage was chosen
// beforehand.
class SteadyRun : public testing::TestWithParam<Pace> {};

TEST_P(SteadyRun, TheEstimateIsWithinReason) {
    const Pace& pace = GetParam();
    const double total = pace.seconds[0] + pace.seconds[1] + pace.seconds[2];
    FakeClock time;
    ProgressReader reader(programsForStrategy("fftns1"), time.clock());
    // Every pace adds up to 100 seconds, so the marks lie at 20, 50 and 80 seconds.
    QList<double> checks{0.2 * total, 0.5 * total, 0.8 * total};
    for (const Piece& piece : fftns1Run(3000, pace.seconds)) {
        reader.feed(piece.text);
        time.now += piece.seconds;
        // A mark is checked at the first piece that reaches it and then dropped, which gives one
        // check per mark however many pieces follow.
        if (checks.isEmpty() || time.now < checks.first()) continue;
        checks.removeFirst();
        const ProgressSnapshot now = reader.snapshot();
        // Must be an ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(now.secondsLeft) << now.label;
        const double left = total - time.now;
        // The margin shrinks with the time left: at 80 of 100 seconds a tolerance of 0.1 allows 2
        // seconds either way, at 20 seconds it allows 8.
        EXPECT_NEAR(*now.secondsLeft, left, pace.tolerance * left) << now.label;
        EXPECT_EQ(now.timeLeftText(), "about " + formatDuration(*now.secondsLeft) + " left");
    }
    // Without this a run that ended before its last mark would pass with checks left undone.
    EXPECT_TRUE(checks.isEmpty());
}

// Why slowDistances needs the widest margin: if 50 seconds of distances are taken for the typical
// 40 in 100, the whole run looks 125 seconds long, with 75 left where 50 are. That is half as much
// again, just inside 0.6.
INSTANTIATE_TEST_SUITE_P(Paces, SteadyRun,
                         testing::Values(Pace{"typical", {40, 10, 50}, 0.1},
                                         Pace{"slowAlignment", {30, 12, 58}, 0.4},
                                         Pace{"slowDistances", {50, 10, 40}, 0.6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressReader, LabelsNameTheStageWithItsCounterOrCycle) {
    FakeClock time;
    ProgressReader reader(programsForStrategy("auto"), time.clock());
    EXPECT_EQ(reader.snapshot().label, "");
    // The text ends inside a counter. The bare "12" may not count yet, so the label stays at 0
    // until the next feed completes it to "120 / 3000".
    reader.feed(u"outputhat23=16\nAll-to-all alignment.\n    0 / 3000\r  12");
    EXPECT_EQ(reader.snapshot().label, "Aligning every pair 0 / 3000");
    reader.feed(u"0 / 3000\r");
    EXPECT_EQ(reader.snapshot().label, "Aligning every pair 120 / 3000");
    time.now = 1;
    EXPECT_FALSE(reader.snapshot().secondsLeft) << "too early to tell";
    time.now = 10;
    // The step counts although no carriage return has followed it yet, and the uneven "1450 /2999"
    // is shown with even spaces.
    reader.feed(
        u"tbfast-pair (aa) Version 7.505\nConstructing a UPGMA tree ... \n\r 2990 / 3000\n"
        u"done.\n\nProgressive alignment ... \n\rSTEP  1450 /2999 (thread    1) ");
    ProgressSnapshot now = reader.snapshot();
    EXPECT_EQ(now.label, "Aligning progressively 1450 / 2999");
    ASSERT_TRUE(now.secondsLeft);
    // With refinement still to come the estimate covers only the stages before it, and the text
    // says so; a run without refinement reads just "about ... left".
    EXPECT_TRUE(now.timeLeftText().endsWith(" left, then refining")) << now.timeLeftText();

    // In these lines the first number after STEP is the cycle: 001 and then 002 give "cycle 2",
    // without the leading zeros.
    reader.feed(
        u"\ndone.\ntbfast (aa) Version 7.505\n\nniter = 16\nLoading 'hat3' ... done.\n"
        u"\r    0 / 3000\r 2990 / 3000\nSegment   1/  1    1- 98\n"
        u"STEP 001-2998-1  identical.   \rSTEP 002-001-0  rejected.\r");
    now = reader.snapshot();
    EXPECT_EQ(now.label, "Refining, cycle 2");
    EXPECT_TRUE(now.refining);
    EXPECT_FALSE(now.secondsLeft);
    EXPECT_EQ(now.timeLeftText(), "no fixed end");
    // Taken in cycle 2. Cycle 9 must show more progress than this and still stay below 1.
    const double afterOneCycle = now.fraction;
    reader.feed(u"STEP 009-1500-0  identical.   \r");
    EXPECT_EQ(reader.snapshot().label, "Refining, cycle 9");
    EXPECT_GT(reader.snapshot().fraction, afterOneCycle);
    EXPECT_LT(reader.snapshot().fraction, 1.0) << "refinement has no fixed end";
}

TEST(ProgressReader, DurationsReadAsAPersonSaysThem) {
    EXPECT_EQ(formatDuration(0.4), "0 s");
    EXPECT_EQ(formatDuration(59.4), "59 s");
    EXPECT_EQ(formatDuration(185), "3 min 5 s");
    // From some length on the seconds are dropped and the minutes rounded: 1290 seconds are 21.5
    // minutes and read "22 min", while 185 seconds still read "3 min 5 s".
    EXPECT_EQ(formatDuration(1290), "22 min");
    EXPECT_EQ(formatDuration(4330), "1 h 12 min");
    // The clock form cuts fractions off instead of rounding, so 42.9 stays at 0:42. Hours appear
    // only when there are some.
    EXPECT_EQ(formatClock(42.9), "0:42");
    EXPECT_EQ(formatClock(725), "12:05");
    EXPECT_EQ(formatClock(3723), "1:02:03");
}

}  // namespace
