// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Filling a plain-text view a slice at a time: the top at once, the rest in
// later passes, nothing while held, and all of it on finish().
#include "stelvane/common/widgets/textfill.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

using stelvane::widgets::TextFill;

// A view that hands its filled document back as the window's views do; the
// fill's documents have no parent, so the view alone would leave them behind.
struct View : QPlainTextEdit {
    ~View() override { TextFill::detach(this); }
};

class TextFillTest : public testing::Test {
protected:
    static void TearDownTestSuite() { TextFill::waitForReleases(); }
};

QString longText() {
    QString text;
    for (int line = 0; line < 40000; ++line)
        text += QStringLiteral(">s%1\nACDEFGHIKLMNPQRSTVWY\n").arg(line);
    return text;
}

int shownChars(const QPlainTextEdit& view) {
    return view.document()->characterCount() - 1;  // the document counts its last separator
}

}  // namespace

TEST_F(TextFillTest, TheTopShowsAtOnceAndTheRestFollowsInLaterPasses) {
    View view;
    const QString text = longText();
    TextFill fill(&view, text);
    QSignalSpy finished(&fill, &TextFill::finished);
    EXPECT_GT(shownChars(view), 0);
    EXPECT_LT(shownChars(view), text.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fill.done(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(view.toPlainText(), text);
}

TEST_F(TextFillTest, AHeldFillWaitsUntilReleasedAndFinishTakesAllAtOnce) {
    const QString text = longText();
    for (const bool finishWhileHeld : {false, true}) {
        View view;
        TextFill fill(&view, text);
        QSignalSpy finished(&fill, &TextFill::finished);
        fill.hold(true);
        const int top = shownChars(view);
        for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents();
        EXPECT_EQ(shownChars(view), top) << "held";
        if (finishWhileHeld) {
            fill.finish();
            EXPECT_EQ(view.toPlainText(), text);
            fill.hold(false);  // nothing left to go on with
            QCoreApplication::processEvents();
            EXPECT_EQ(view.toPlainText(), text);
            continue;
        }
        fill.hold(false);
        fill.hold(false);  // a second release queues no second step
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000));
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.size(), 1);
        EXPECT_EQ(view.toPlainText(), text);
    }
}
