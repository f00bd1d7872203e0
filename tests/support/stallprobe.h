// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// How long the GUI thread was held up while the probe lived: a 5 ms precise
// timer's worst lateness, as the window benchmark measures it.
//
//   StallProbe probe;
//   probe().open(big);
//   QTest::qWaitFor([&] { return !window->loading(); });
//   EXPECT_LT(probe.longestMs(), 1500);

#include <QElapsedTimer>
#include <QTimer>

namespace testing_support {

class StallProbe {
public:
    StallProbe() {
        tick_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_ - 5);
            last_ = now;
        });
        clock_.start();
        tick_.start(5);
    }
    qint64 longestMs() const { return std::max(longest_, clock_.elapsed() - last_ - 5); }

private:
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

}  // namespace testing_support
