// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The progress reader's figures as a person reads them.
#include "stelvane/tandelo/core/progressreader.h"

#include <cmath>

namespace stelvane::tandelo {

// Turns seconds into wording, coarser as the time grows, or into clock digits; timeLeftText builds
// its phrase on the wording. Negative input counts as 0.
QString formatDuration(double seconds) {
    const qint64 s = std::llround(std::max(0.0, seconds));
    if (s < 60) return QStringLiteral("%1 s").arg(s);
    if (s < 600) return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
    // From ten minutes on, minutes round to the nearest: 629 s gives 10 min, 630 s gives 11 min.
    if (s < 3600) return QStringLiteral("%1 min").arg((s + 30) / 60);
    return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(s % 3600 / 60);
}

QString formatClock(double seconds) {
    // The fraction is cut, so 59.9 still shows 0:59.
    const qint64 s = qint64(std::max(0.0, seconds));
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(s / 60 % 60, s >= 3600 ? 2 : 1, 10, QLatin1Char('0'))
                                       .arg(s % 60, 2, 10, QLatin1Char('0'));
    return s >= 3600 ? QStringLiteral("%1:%2").arg(s / 3600).arg(minutesSeconds) : minutesSeconds;
}

QString ProgressSnapshot::timeLeftText() const {
    // Tested first, so an estimate still held is not shown while refining.
    if (refining) return QStringLiteral("no fixed end");
    if (!secondsLeft) return {};
    const QString left = QStringLiteral("about %1 left").arg(formatDuration(*secondsLeft));
    return refinementFollows ? left + QStringLiteral(", then refining") : left;
}

}  // namespace stelvane::tandelo
