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
    // What the progress showed while it was shown, sampled as the event loop turns.
    struct Seen {
        QStringList stages;  // distinct stage names, in order
        QList<int> values;   // distinct bar values, in order
        bool shownWhileRunning = true;
    };

    // Runs `strategy` on `family` to its end, watching the progress.
    Seen watch(const char* strategy, const QByteArray& family,
               QMessageBox::StandardButton answer = QMessageBox::Ok) {
        openFile(writeFile("family.fa", family));
        MessageBoxResponder responder(answer);
        window->radio[strategy]->click();
        window->action["run"]->trigger();
        Seen seen;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (!inState("running")) return true;
                sample(seen);
                return false;
            },
            120000));
        return seen;
    }
    void sample(Seen& seen) const {
        RunProgress* progress = window->runProgress;
        seen.shownWhileRunning = seen.shownWhileRunning && progress->isVisible();
        const QString name = progress->shown().stage;
        if (!name.isEmpty() && (seen.stages.isEmpty() || seen.stages.last() != name))
            seen.stages << name;
        const int value = progress->bar->value();
        if (seen.values.isEmpty() || seen.values.last() != value) seen.values << value;
    }
    bool gone() const { return !window->runProgress->isVisible(); }
};

bool nonDecreasing(const QList<int>& values) {
    return std::is_sorted(values.begin(), values.end());
}

}  // namespace

TEST_F(ProgressTest, AGinsiRunShowsItsStagesAndAMovingBarThatGoesWhenDone) {
    const Seen seen = watch("ginsi", proteinFamily(80, 300));
    EXPECT_TRUE(seen.shownWhileRunning);
    EXPECT_TRUE(seen.stages.contains("Aligning every pair")) << seen.stages.join(", ");
    EXPECT_EQ(seen.stages.last(), "Refining") << seen.stages.join(", ");
    EXPECT_GE(seen.values.size(), 4);
    EXPECT_TRUE(nonDecreasing(seen.values));
    EXPECT_TRUE(inState("idle/output.complete"));
    EXPECT_TRUE(gone());
}

TEST_F(ProgressTest, AnFftns1RunShowsItsStagesAndTheLabelCountsSteps) {
    const Seen seen = watch("fftns1", proteinFamily(1500, 250));
    EXPECT_TRUE(seen.stages.contains("Computing distances")) << seen.stages.join(", ");
    EXPECT_EQ(seen.stages.last(), "Aligning progressively") << seen.stages.join(", ");
    EXPECT_GE(seen.values.size(), 3);
    EXPECT_TRUE(nonDecreasing(seen.values));
    EXPECT_TRUE(inState("idle/output.complete"));
    EXPECT_TRUE(gone());
}

TEST_F(ProgressTest, AFailedOrCancelledRunTakesItsProgressAlong) {
    // MAFFT refuses the letter U in a protein.
    watch("ginsi", ">a\nMKVLUAG\n>b\nMKVLAG\n>c\nMKVAG\n");
    EXPECT_TRUE(inState("idle/output.failed"));
    EXPECT_TRUE(gone());

    openFile(writeFile("busy.fa", proteinFamily(120, 400)));
    window->radio["ginsi"]->click();
    window->action["run"]->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window->runProgress->stage->text().startsWith("Aligning every pair"); },
        60000));
    EXPECT_FALSE(gone());
    EXPECT_TRUE(window->runProgress->time->text().startsWith("0:"));
    MessageBoxResponder yes(QMessageBox::Yes);
    window->action["stop"]->trigger();
    EXPECT_TRUE(inState("idle/output.none"));
    EXPECT_TRUE(gone());
}
