// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/threading/workerthread.h"
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QTest>
#include <atomic>

using namespace stelvane;

namespace {

// Worker threads are run to each of their ends, by result, error, cancellation, forced end or a
// refused terminate(), and the notifications they send are compared with what is expected. A Watch
// is connected to a thread before start() and writes each notification into its Outcome. The
// connections are queued, so nothing is recorded until the test waits in received() or qWaitFor(),
// which run the event loop. Tests that call terminate() first wait for a flag set by the function,
// so that the call meets it at work.
struct Outcome {
    QStringList events;
    QVariant result;
    ErrorPtr error;
    QString trace;
};

// Notifications queued into the test thread; `cancel` of a forced end comes
// from the test thread itself and is queued all the same.
class Watch {
public:
    // The context object makes the slots run in the thread that created the Watch, so outcome is
    // touched by that thread alone and needs no lock. It is declared after outcome and thus
    // destroyed first, which cuts the connections while outcome still exists.
    explicit Watch(WorkerThread& thread) {
        QObject::connect(
            &thread, &WorkerThread::done, &context,
            [this](const QVariant& v) { outcome.events << "done", outcome.result = v; },
            Qt::QueuedConnection);
        QObject::connect(
            &thread, &WorkerThread::fail, &context,
            [this](const ErrorPtr& e, const QString& trace) {
                outcome.events << "fail", outcome.error = e, outcome.trace = trace;
            },
            Qt::QueuedConnection);
        QObject::connect(
            &thread, &WorkerThread::cancel, &context,
            [this](const ErrorPtr& e) { outcome.events << "cancel", outcome.error = e; },
            Qt::QueuedConnection);
        QObject::connect(
            &thread, &QThread::finished, &context, [this] { outcome.events << "finished"; },
            Qt::QueuedConnection);
    }
    // Until `count` notifications have arrived.
    bool received(int count) {
        // Returns false when 30 seconds pass without enough notifications. Callers wait for two,
        // the end of the function and "finished".
        return QTest::qWaitFor([&] { return outcome.events.size() >= count; }, 30000);
    }
    Outcome outcome;

private:
    QObject context;
};

}  // namespace

TEST(WorkerThread, ReportsTheResultOrTheErrorWithItsTrace) {
    WorkerThread adder(
        [](const QVariantList& args, const QVariantMap& kwargs) {
            // The positional 2 and the keyword "more" of 3 add up to the 5 expected below.
            return QVariant(args[0].toInt() + kwargs["more"].toInt());
        },
        {2}, {{"more", 3}});
    Watch added(adder);
    adder.start();
    ASSERT_TRUE(added.received(2));
    EXPECT_EQ(added.outcome.events, QStringList({"done", "finished"}));
    EXPECT_EQ(added.outcome.result, QVariant(5));

    WorkerThread failing(
        [](const QVariantList&, const QVariantMap&) -> QVariant { throw ValueError("no value"); });
    Watch failed(failing);
    failing.start();
    ASSERT_TRUE(failed.received(2));
    EXPECT_EQ(failed.outcome.events, QStringList({"fail", "finished"}));
    EXPECT_EQ(failed.outcome.error->message(), "no value");
    EXPECT_TRUE(failed.outcome.trace.contains("ValueError"));
}

TEST(WorkerThread, TerminateIsNoticedByCheckOrForcedAfterTheTimeout) {
    // Written by the worker and read by the test thread, hence atomic. It is declared before the
    // threads so that it outlives them.
    std::atomic<bool> running{false};
    WorkerThread checking([&](const QVariantList&, const QVariantMap&) -> QVariant {
        running = true;
        for (;;) {
            // The loop has no other way out: once terminate() has been called, check() throws and
            // the error arrives with the "cancel" notification.
            WorkerThread::check();
            QThread::yieldCurrentThread();
        }
    });
    EXPECT_EQ(checking.timeout, 1000);
    Watch checked(checking);
    checking.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.load(); }, 30000));
    checking.terminate();
    ASSERT_TRUE(checked.received(2));
    EXPECT_EQ(checked.outcome.events, QStringList({"cancel", "finished"}));  // no forced end
    ASSERT_TRUE(dynamic_cast<const CancelledError*>(checked.outcome.error.get()));
    EXPECT_EQ(checked.outcome.error->message(), "Thread cancelled with code: -1");

    // The flag is used again for the second thread. Left true, it would let terminate() be called
    // before that function has begun.
    running = false;
    WorkerThread deaf([&](const QVariantList&, const QVariantMap&) -> QVariant {
        running = true;
        for (;;) ::pause();  // never checks; blocking lets the forced end through
    });
    Watch forced(deaf);
    deaf.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.load(); }, 30000));
    EXPECT_TRUE(deaf.terminate());
    EXPECT_TRUE(deaf.isFinished());
    ASSERT_TRUE(forced.received(2));
    // Only the presence of "cancel" and the absence of "fail" are checked, so the test does not
    // depend on the exact list after a forced end.
    EXPECT_TRUE(forced.outcome.events.contains("cancel"));
    EXPECT_FALSE(forced.outcome.events.contains("fail"));
    ASSERT_TRUE(dynamic_cast<const TerminatedError*>(forced.outcome.error.get()));
    EXPECT_EQ(forced.outcome.error->message(), "Thread was forcibly terminated");
}

TEST(WorkerThread, AFunctionThatNeitherChecksNorBlocksIsReportedInsteadOfWaitedForForever) {
    // release lets the test end the busy loop by itself, after it has seen terminate() give up.
    std::atomic<bool> running{false}, release{false};
    WorkerThread spinning([&](const QVariantList&, const QVariantMap&) {
        running = true;
        // Bounded, so that a terminate() that waits for it cannot hang the suite.
        const QDeadlineTimer safety(60000);
        while (!release && !safety.hasExpired()) {
        }
        return QVariant(7);
    });
    // Shortened from the default of 1000, so that terminate() gives up sooner.
    spinning.timeout = 100;
    Watch watch(spinning);
    spinning.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.load(); }, 30000));
    // False says that the thread could not be ended, and the next check confirms that it still
    // runs.
    EXPECT_FALSE(spinning.terminate());
    EXPECT_TRUE(spinning.isRunning());
    release = true;
    ASSERT_TRUE(watch.received(2));
    // The refused terminate() leaves no "cancel" behind: once released, the function returns
    // normally and its 7 is delivered as usual.
    EXPECT_EQ(watch.outcome.events, QStringList({"done", "finished"}));
    EXPECT_EQ(watch.outcome.result, QVariant(7));
}
