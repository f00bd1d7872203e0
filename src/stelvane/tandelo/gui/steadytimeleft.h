// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The time left as the progress line shows it: an estimate that grew by more
// than the time that passed since the last one shown is a guess still
// settling, and says "estimating" until the time passed covers the growth
// or the estimate comes down again.
//
//   SteadyTimeLeft left;                 // one per run
//   label->setText(left.text(snapshot));   // "about 6 min 26 s left", "estimating"

#include "stelvane/tandelo/core/progressreader.h"

#include <optional>

namespace stelvane::tandelo {

class SteadyTimeLeft {
public:
    QString text(const ProgressSnapshot& now);

private:
    std::optional<double> shownLeft_;  // the last estimate shown, and when
    double shownAt_ = 0;
};

}  // namespace stelvane::tandelo
