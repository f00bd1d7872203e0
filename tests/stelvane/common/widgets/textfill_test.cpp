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

TEST(TextFill, TheTopShowsAtOnceAndTheRestFollowsInLaterPasses) {
    QPlainTextEdit view;
    const QString text = longText();
    stelvane::widgets::TextFill fill(&view, text);
    QSignalSpy finished(&fill, &stelvane::widgets::TextFill::finished);
    EXPECT_GT(shownChars(view), 0);
    EXPECT_LT(shownChars(view), text.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fill.done(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(view.toPlainText(), text);
}

TEST(TextFill, AHeldFillWaitsUntilReleasedAndFinishTakesAllAtOnce) {
    const QString text = longText();
    for (const bool finishWhileHeld : {false, true}) {
        QPlainTextEdit view;
        stelvane::widgets::TextFill fill(&view, text);
        QSignalSpy finished(&fill, &stelvane::widgets::TextFill::finished);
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
