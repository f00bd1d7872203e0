// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// How a command-line program that runs children behaves on signals, for as
// long as the object lives:
// - SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE end every child that leads a
//   process group of its own (and one whose start races the signal), and ask
//   blocking input and output to give up (requestEnd), so that the program
//   cleans up and ends promptly, with 128 + the signal by convention;
// - a stop from the terminal (SIGTSTP, SIGTTIN, SIGTTOU) stops those children
//   before the program itself, and SIGCONT continues them with it;
// - a signal that was ignored when the program started (nohup, trap '' INT)
//   stays ignored.
// The dispositions it found are put back when it goes.
//
//   int main(int argc, char** argv) {
//       if (auto code = stelvane::takeOver(argc, argv)) return *code;
//       const stelvane::EndingSignals ending;
//       ...
//       if (const int signal = ending.received()) return 128 + signal;

#include "stelvane/common/process/childprocess.h"

#include <csignal>
#include <vector>

namespace stelvane {

class EndingSignals {
public:
    [[nodiscard]] EndingSignals();
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // The first ending signal that arrived, or 0.
    int received() const;

private:
    ChildProcess::LateStartScope scope_;
    std::vector<std::pair<int, struct sigaction>> previous_;
};

}  // namespace stelvane
