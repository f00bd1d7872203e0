// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Process-wide state the toolkit takes over for a while: signal dispositions
// come back as they were, and the processor count follows the CPU affinity.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/descriptor.h"
#include "stelvane/common/process/endingsignals.h"
#include "stelvane/common/process/signalnotifier.h"
#include "stelvane/common/threading/processors.h"

#include <gtest/gtest.h>
#include <QTest>
#include <csignal>
#include <vector>

#include "support/affinity.h"

using namespace stelvane;

namespace {

void marker(int) {}

// Installs `marker` on each signal for the test, and the default after it.
class Dispositions : public ::testing::Test {
protected:
    void mark(std::initializer_list<int> numbers) {
        for (const int signal : numbers) {
            std::signal(signal, marker);
            marked_.push_back(signal);
        }
    }
    static bool marked(int signal) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        return now.sa_handler == marker;
    }
    void TearDown() override {
        for (const int signal : marked_) std::signal(signal, SIG_DFL);
    }
    std::vector<int> marked_;
};

}  // namespace

TEST_F(Dispositions, ASignalNotifierDeliversOnItsThreadAndPutsBackWhatItFound) {
    mark({SIGUSR1});
    {
        SignalNotifier notifier({SIGUSR1});
        EXPECT_FALSE(marked(SIGUSR1));
        EXPECT_THROW(SignalNotifier second({SIGUSR2}), RuntimeError);
        QList<int> raised;
        QObject::connect(&notifier, &SignalNotifier::raised, [&](int number) { raised << number; });
        ::raise(SIGUSR1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !raised.isEmpty(); }));
        EXPECT_EQ(raised, QList<int>{SIGUSR1});
    }
    EXPECT_TRUE(marked(SIGUSR1));
    // Gone, it leaves room for the next one.
    SignalNotifier next({SIGUSR2});
}

TEST_F(Dispositions, EndingSignalsKeepTheFirstSignalAndPutBackWhatTheyFound) {
    mark({SIGINT, SIGTERM, SIGTSTP, SIGCONT});
    {
        const EndingSignals ending;
        EXPECT_FALSE(marked(SIGTERM));
        EXPECT_EQ(ending.received(), 0);
        ::raise(SIGTERM);
        ::raise(SIGINT);
        EXPECT_EQ(ending.received(), SIGTERM);
        EXPECT_THROW(throwIfEndRequested(), InterruptedError);
    }
    EXPECT_EQ(endRequested(), 0);
    for (const int signal : {SIGINT, SIGTERM, SIGTSTP, SIGCONT})
        EXPECT_TRUE(marked(signal)) << signal;
}

TEST(Processors, TheCountFollowsTheCpuAffinity) {
    const int all = availableProcessors();
    EXPECT_EQ(all, testing_support::ScopedAffinity::allowed());
    const testing_support::ScopedAffinity one(1);
    EXPECT_EQ(availableProcessors(), 1);
}
