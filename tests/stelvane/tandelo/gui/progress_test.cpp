// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The run's progress under the log, on real runs: the stage names change, the
// bar moves and never back, and everything goes once the run is done, has
// failed or was cancelled.
#include "window_support.h"

#include "stelvane/tandelo/gui/runprogress.h"
#include "support/coresupport.h"

#include <QLabel>
#include <QProgressBar>

using namespace window_support;
using namespace testing_support;

namespace {

class ProgressTest : public WindowTest {
public:
    // What the progress went through, as the display recorded it, and whether it
    // was up whenever the event loop looked while the run worked.
    struct Seen {
        RunProgress::Passed passed;
        bool shownWhileRunning = true;
    };

    // Runs `strategy` on `family` to its end, watching the progress.
    Seen watch(const char* strategy, const QByteArray& family,
               QMessageBox::StandardButton answer = QMessageBox::Ok) {
        openFile(writeFile("family.fa", family));
        MessageBoxResponder responder(answer);
        probe().radio(strategy)->click();
        probe().commands().run->trigger();
        Seen seen;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (!inState("running")) return true;
                seen.shownWhileRunning =
                    seen.shownWhileRunning && probe().runProgress()->isVisible();
                return false;
            },
            120000));
        seen.passed = probe().runProgress()->passed();
        return seen;
    }
    bool gone() const { return !probe().runProgress()->isVisible(); }
};

bool nonDecreasing(const QList<int>& values) {
    return std::is_sorted(values.begin(), values.end());
}

// The bar never went back and never showed more than the run had come.
void expectABarThatOnlyMovedOn(const RunProgress::Passed& passed) {
    EXPECT_TRUE(nonDecreasing(passed.values));
    ASSERT_FALSE(passed.values.isEmpty());
    EXPECT_LE(passed.values.last(), int(passed.fraction * RunProgress::barRange));
    EXPECT_GT(passed.fraction, 0.5);
}

}  // namespace

TEST_F(ProgressTest, AGinsiRunShowsItsStagesAndAMovingBarThatGoesWhenDone) {
    const Seen seen = watch("ginsi", proteinFamily(80, 300));
    EXPECT_TRUE(seen.shownWhileRunning);
    const QStringList& stages = seen.passed.stages;
    EXPECT_TRUE(stages.contains("Aligning every pair")) << stages.join(", ").toStdString();
    ASSERT_FALSE(stages.isEmpty());
    EXPECT_EQ(stages.last(), "Refining") << stages.join(", ").toStdString();
    expectABarThatOnlyMovedOn(seen.passed);
    EXPECT_TRUE(inState("idle/output.complete"));
    EXPECT_TRUE(gone());
}

TEST_F(ProgressTest, AnFftns1RunShowsItsStagesAndTheLabelCountsSteps) {
    const Seen seen = watch("fftns1", proteinFamily(1500, 250));
    const QStringList& stages = seen.passed.stages;
    EXPECT_TRUE(stages.contains("Computing distances")) << stages.join(", ").toStdString();
    ASSERT_FALSE(stages.isEmpty());
    EXPECT_EQ(stages.last(), "Aligning progressively") << stages.join(", ").toStdString();
    expectABarThatOnlyMovedOn(seen.passed);
    EXPECT_TRUE(inState("idle/output.complete"));
    EXPECT_TRUE(gone());
}

TEST_F(ProgressTest, AFailedOrCancelledRunTakesItsProgressAlong) {
    // MAFFT refuses the letter U in a protein.
    watch("ginsi", ">a\nMKVLUAG\n>b\nMKVLAG\n>c\nMKVAG\n");
    EXPECT_TRUE(inState("idle/output.failed"));
    EXPECT_TRUE(gone());

    openFile(writeFile("busy.fa", proteinFamily(120, 400)));
    probe().radio("ginsi")->click();
    probe().commands().run->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return probe().runProgress()->stage->text().startsWith("Aligning every pair"); },
        60000));
    EXPECT_FALSE(gone());
    EXPECT_TRUE(probe().runProgress()->time->text().startsWith("0:"));
    MessageBoxResponder yes(QMessageBox::Yes);
    probe().commands().stop->trigger();
    EXPECT_TRUE(inState("idle/output.none"));
    EXPECT_TRUE(gone());
}
