// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The program's own options, answered before any window or display: --help
// and --version print and end the program. Options come before the file; "--"
// ends them. Without a display to show the window on, it says so and ends
// the program with 1.
//
//   if (auto code = answerCommandLine(argc, argv)) return *code;   // 0 answered, 1 no display
//   // else on to the window

#include <QStringList>
#include <optional>

namespace stelvane::tandelo {

std::optional<int> answerCommandLine(int argc, char** argv);

}  // namespace stelvane::tandelo
