// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Waiting for a signal that may already have come. QSignalSpy::wait waits for a
// new emission, so a signal emitted by the call just made, or by another thread
// before the test reaches the wait, is missed and the wait runs out. Wait for
// the spy's count instead.
//
//   QSignalSpy finished(&runner, &QThread::finished);
//   runner.quit();
//   ASSERT_TRUE(testing_support::waitForCount(finished, 1, 30000));

#include <QSignalSpy>
#include <QTest>

namespace testing_support {

// True once `spy` holds at least `count` emissions, those before the call included.
inline bool waitForCount(const QSignalSpy& spy, qsizetype count = 1, int timeoutMs = 30000) {
    return QTest::qWaitFor([&] { return spy.size() >= count; }, timeoutMs);
}

}  // namespace testing_support
