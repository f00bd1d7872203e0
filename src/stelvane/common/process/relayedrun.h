// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Runs a program to its end with its standard output and error going to two
// text streams: a stream with a descriptor is handed it directly, any other
// receives the text as the program writes it (so progress shows live).
//
//   RelayOptions options;
//   options.keepErrorTail = true;          // for a failure message
//   auto outcome = runRelayed(setup, logStream, logStream, options);
//   if (outcome.exitCode != 0) report(outcome.errorTail);

#include "stelvane/common/io/textstream.h"
#include "stelvane/common/process/childprocess.h"

#include <QByteArray>
#include <functional>

namespace stelvane {

struct RelayOptions {
    bool captureOutput = false;  // also keep the standard output's bytes
    bool keepErrorTail = false;  // relay standard error through us to remember its end
    // How to start the program from the routed setup, e.g. in a child role; by default
    // ChildProcess::start.
    std::function<std::unique_ptr<ChildProcess>(const ChildSpec&)> start;
};

struct RelayOutcome {
    int exitCode = 0;  // exit status, or minus the signal that ended the program
    QByteArray output;
    QString errorTail;  // the last few kilobytes of standard error
};

// FileError when the program cannot be started or followed.
RelayOutcome runRelayed(const ChildSpec& setup, const TextStreamPtr& out, const TextStreamPtr& err,
                        const RelayOptions& options = {});

}  // namespace stelvane
