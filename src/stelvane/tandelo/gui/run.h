// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The desktop program: the application, its style and the window, shown until
// it closes. The first command-line argument, if any, is opened once the
// window's machine has started.
//
//   int main(int argc, char** argv) {
//       if (auto code = stelvane::takeOver(argc, argv)) return *code;
//       return stelvane::tandelo::run(argc, argv);
//   }

namespace stelvane::tandelo {

// The event loop's exit code; 128 + the signal when SIGTERM, SIGHUP, SIGINT or SIGQUIT
// ended it (the run's child and every working directory are gone by then).
// 1 when the window cannot be built (the reason is on standard error).
int run(int argc, char** argv);

}  // namespace stelvane::tandelo
