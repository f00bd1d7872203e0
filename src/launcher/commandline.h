// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The program's own options, answered before any window or display: --help
// and --version print and end the program. Options come before the file; "--"
// ends them.
//
//   if (auto code = answerCommandLine(argc, argv)) return *code;   // 0: answered
//   // else on to the window

#include <QStringList>
#include <optional>

namespace stelvane::tandelo {

std::optional<int> answerCommandLine(int argc, char** argv);

}  // namespace stelvane::tandelo
