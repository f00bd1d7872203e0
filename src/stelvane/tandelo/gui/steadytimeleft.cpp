// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/steadytimeleft.h"

namespace stelvane::tandelo {

QString SteadyTimeLeft::text(const ProgressSnapshot& now) {
    if (!now.secondsLeft || now.refining) return now.timeLeftText();
    // The last shown pair stays as the baseline meanwhile. After 60 s left shown at 10 s elapsed,
    // 65 s at 12 s gives "estimating" (5 > 2), but at 15 s it is shown again.
    if (shownLeft_ && *now.secondsLeft - *shownLeft_ > now.elapsed - shownAt_)
        return QStringLiteral("estimating");
    shownLeft_ = now.secondsLeft;
    shownAt_ = now.elapsed;
    return now.timeLeftText();
}

}  // namespace stelvane::tandelo
