// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/texteditlogger.h"
#include "stelvane/common/io/texteditloggerio.h"

#include <gtest/gtest.h>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include <functional>
#include <thread>
#include "support/qtprinters.h"
#include "support/rownames.h"

namespace {

// Records the thread each insertion runs on and strips backspaces, as the
// front end's log view does.
class RecordingLogger : public TextEditLogger {
public:
    QList<QThread*> threads;
    QStringList texts;

protected:
    void _appendTextInline(const QString& text) override {
        // Recorded before the backspaces are stripped, so texts holds each piece as it was handed
        // over, while threads gets one entry for each insertion.
        threads << QThread::currentThread();
        texts << text;
        // remove() changes the string it is called on, so it works on a copy of the const text.
        TextEditLogger::_appendTextInline(QString(text).remove(QLatin1Char('\b')));
    }
};

}  // namespace

TEST(TextEditLoggerTest, AppendsOnTheGuiThreadAreInsertedAtOnceAndAsGiven) {
    TextEditLogger log;
    // append() adds no line break of its own: "a" and "b\n" give one line, "ab". writelines()
    // below ends each item with a line feed.
    log.append("a");
    log.append("b\n");
    log.append(QStringLiteral("c"));
    EXPECT_EQ(log.toPlainText(), "ab\nc");
    log.append(42);
    EXPECT_EQ(log.toPlainText(), "ab\nc42");
    log.reset();
    EXPECT_EQ(log.toPlainText(), "");

    stelvane::TextEditLoggerIO stream(&log);
    stream.writelines({"first", "second"});
    EXPECT_EQ(log.toPlainText(), "first\nsecond\n");
}

TEST(TextEditLoggerTest, AppendsFromAnotherThreadKeepTheirOrderAndRunOnTheGuiThread) {
    RecordingLogger log;
    QString expected;
    for (int i = 0; i < 500; ++i) expected += QString::number(i) + "\b\n";
    // The join comes before any event is processed, so all 500 appends are queued before the GUI
    // thread can show the first.
    std::thread([&] {
        for (int i = 0; i < 500; ++i) log.append(QString::number(i) + "\b\n");
    }).join();
    // Queued, so nothing has touched the document on the worker thread.
    EXPECT_EQ(log.toPlainText(), "");

    expected.remove(QLatin1Char('\b'));
    // qWaitFor runs the event loop, which is what lets the queued text reach the document.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.toPlainText() == expected; }));
    // With no insertion recorded, the comparison below would be 0 against 0 and prove nothing.
    ASSERT_FALSE(log.threads.isEmpty());
    EXPECT_EQ(log.threads.count(QThread::currentThread()), log.threads.size());
}

TEST(TextEditLoggerTest, AResetFromAnotherThreadClearsAfterTheAppendsBeforeIt) {
    TextEditLogger log;
    log.append("kept from before\n");
    // The reset takes its place in the queue: it removes the GUI thread's earlier line as well as
    // x and y, but not z, which was queued after it.
    std::thread([&] {
        log.append("x");
        log.append("y");
        log.reset();
        log.append("z");
    }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.toPlainText() == "z"; }));
    // One more pass over the events, so that text arriving late would show up in the second check.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.toPlainText(), "z");
}

namespace {

// Delivers what other threads queued for the view, but not what that queues in
// turn: the texts have arrived and are not shown yet.
void deliverQueuedAppends(TextEditLogger& log) {
    // Calls queued from another thread arrive as MetaCall events. Sending just these, and just for
    // this view, leaves the rest of the event loop alone.
    QCoreApplication::sendPostedEvents(&log, QEvent::MetaCall);
}

}  // namespace

TEST(TextEditLoggerTest, TextThatHasArrivedComesBeforeALaterGuiAppendAndGoesWithAReset) {
    TextEditLogger log;
    std::thread([&] {
        log.append("1");
        log.append("2");
    }).join();
    deliverQueuedAppends(log);
    // The append from the GUI thread is inserted at once, so the waiting "12" has to be put in
    // ahead of it; otherwise the result would be "312".
    log.append("3");
    EXPECT_EQ(log.toPlainText(), "123");

    std::thread([&] { log.append("old"); }).join();
    deliverQueuedAppends(log);
    log.reset();
    // Gives text that was still waiting at the reset a chance to appear; the view must stay empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.toPlainText(), "");

    std::thread([&] { log.append("older"); }).join();
    deliverQueuedAppends(log);
    log.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.toPlainText(), "");
}

// Every way of emptying the view drops the text that has arrived, also those
// that bypass clear(), which Qt does not let a subclass override.
struct EmptyingWay {
    const char* name;
    std::function<void(TextEditLogger&)> empty;
};

class TextEditLoggerEmptied : public testing::TestWithParam<EmptyingWay> {};

TEST_P(TextEditLoggerEmptied, DropsTheTextThatHasArrived) {
    TextEditLogger log;
    log.append("shown");
    std::thread([&] { log.append("arrived"); }).join();
    deliverQueuedAppends(log);
    // At this point "shown" is in the document and "arrived" is still waiting, so the call has to
    // get rid of both.
    GetParam().empty(log);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.toPlainText(), "");
    // Emptying must not stop the view from taking further text.
    log.append("next");
    EXPECT_EQ(log.toPlainText(), "next");
}

// The cast picks the base class's clear() at compile time, invokeMethod finds a clear() by name at
// run time, and setPlainText({}) involves no call to clear() by the test at all.
INSTANTIATE_TEST_SUITE_P(
    Ways, TextEditLoggerEmptied,
    testing::Values(
        EmptyingWay{"Clear", [](TextEditLogger& log) { log.clear(); }},
        EmptyingWay{"BaseClassClear",
                    [](TextEditLogger& log) { static_cast<QPlainTextEdit&>(log).clear(); }},
        EmptyingWay{"ClearByName",
                    [](TextEditLogger& log) { QMetaObject::invokeMethod(&log, "clear"); }},
        EmptyingWay{"EmptyText", [](TextEditLogger& log) { log.setPlainText({}); }}),
    RowName());

TEST(TextEditLoggerTest, AFloodIsInsertedInWholeLinesOfBoundedSize) {
    RecordingLogger log;
    // A line is 99 letters and a line feed, 100 characters. The count is rounded down, so the
    // lines together come to three times flushLimit or up to 99 characters less, which is meant to
    // take at least three insertions.
    const QString line = QString(99, QLatin1Char('x')) + '\n';
    const int lines = 3 * TextEditLogger::flushLimit / line.size();
    std::thread([&] {
        for (int i = 0; i < lines; ++i) log.append(line);
        log.append("no line end");
    }).join();
    const QString expected = line.repeated(lines) + "no line end";
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.toPlainText() == expected; }));
    ASSERT_GE(log.texts.size(), 3);
    for (int i = 0; i < log.texts.size(); ++i) {
        EXPECT_LE(log.texts[i].size(), TextEditLogger::flushLimit);
        // The last piece is exempt, as it ends with the text that has no line feed.
        if (i + 1 < log.texts.size()) {
            EXPECT_TRUE(log.texts[i].endsWith('\n')) << i;
        }
    }
}

TEST(TextEditLoggerTest, AnAppendScrollsToTheEndAndDropsTheSelection) {
    TextEditLogger log;
    // The view is small and shown so that 200 lines overflow it and the scroll bar gets a range.
    log.resize(200, 100);
    log.show();
    for (int i = 0; i < 200; ++i) log.append(QString("line %1\n").arg(i));
    QScrollBar* bar = log.verticalScrollBar();
    // Without a range, value and maximum would both be 0 and the scroll check below would pass
    // whatever append() did.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    QTextCursor selection = log.textCursor();
    selection.setPosition(0);
    selection.setPosition(4, QTextCursor::KeepAnchor);
    log.setTextCursor(selection);

    log.append("last");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(log.textCursor().hasSelection());
    EXPECT_TRUE(log.toPlainText().startsWith("line 0\n"));
    EXPECT_TRUE(log.toPlainText().endsWith("line 199\nlast"));
}

TEST(TextEditLoggerTest, TheUserCanSelectButNotType) {
    TextEditLogger log;
    log.append("engine output");
    log.show();
    // The keys go to the view itself, so the unchanged text shows that it refuses typing, while
    // append() still works.
    QTest::keyClicks(&log, "typed");
    EXPECT_EQ(log.toPlainText(), "engine output");
    EXPECT_TRUE(log.isReadOnly());
    EXPECT_TRUE(log.textInteractionFlags() & Qt::TextSelectableByMouse);
}

namespace {

// The appends are given to a logger in order, and shown is the whole text they must leave behind,
// however they were batched.
struct Rewrite {
    const char* name;
    QStringList appends;
    QString shown;
};

class CarriageReturn : public testing::TestWithParam<Rewrite> {};

}  // namespace

// As on a terminal, whether the appends come one by one on the GUI thread or
// joined in batches from another thread.
TEST_P(CarriageReturn, OverwritesItsLineFromTheStart) {
    const Rewrite& rewrite = GetParam();
    TextEditLogger direct;
    for (const QString& text : rewrite.appends) direct.append(text);
    EXPECT_EQ(direct.toPlainText(), rewrite.shown);

    // The line already there must survive: a carriage return goes back to the start of its own
    // line, not of the document.
    TextEditLogger queued;
    queued.append("earlier\n");
    std::thread([&] {
        for (const QString& text : rewrite.appends) queued.append(text);
    }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return queued.toPlainText() == "earlier\n" + rewrite.shown;
    })) << queued.toPlainText();

    // The new text must land in an empty document, wherever the case left the writing position.
    queued.clear();
    queued.append("after a clear");
    EXPECT_EQ(queued.toPlainText(), "after a clear");
}

// A return moves to the start of the line and erases nothing; later characters replace those they
// land on. In "12345\rab", "c", "\n" the letters abc replace 123, and the line feed then goes
// after the 45 that remains, not in the middle of the line. In "first\nsecond\rS", "\rT" the last
// line becomes Second and then Tecond.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarriageReturn,
    testing::Values(
        Rewrite{"counter",
                {"Making a distance matrix ..\n", "\r    1 / 120", "\r  101 / 120", "\ndone.\n"},
                "Making a distance matrix ..\n  101 / 120\ndone.\n"},
        Rewrite{"returnAtTheEnd",
                {"    0 / 120\r", "    1 / 120\r", "tbfast-pair (aa) Version 7.505\n"},
                "tbfast-pair (aa) Version 7.505\n"},
        Rewrite{"shorterLeavesTheRest", {"abcdef\rXY"}, "XYcdef"},
        Rewrite{"returnThenLineFeedKeepsTheLine", {"line\r", "\n", "next\r\n"}, "line\nnext\n"},
        Rewrite{"onlyTheLastLine", {"first\nsecond\rS", "\rT"}, "first\nTecond"},
        Rewrite{"continuesAfterTheOverwrite", {"12345\rab", "c", "\n"}, "abc45\n"}),
    [](const auto& info) { return std::string(info.param.name); });
