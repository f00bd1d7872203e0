// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// tandelo-align's progress on a terminal: one line on standard error that
// rewrites itself (stage, bar, per cent, elapsed and time left) in place of
// MAFFT's own text. Where standard error is no terminal, or `verbose` asks for
// MAFFT's text, it stands aside and everything reaches standard error as it is.
//
//   {
//       TerminalProgress progress("ginsi", verbose);
//       msa.log = progress.mafftText();          // null when standing aside
//       msa.launch(progress.report());
//       progress.succeeded();
//   }   // the line is erased; after a failure the child's own last words show

#include "stelvane/common/io/textstream.h"
#include "stelvane/tandelo/core/progressreader.h"

#include <memory>

namespace stelvane::tandelo {

class TerminalProgress {
public:
    TerminalProgress(const QString& strategyKey, bool verbose, int fd = 2);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    bool active() const;
    // Where MAFFT's text goes: null when standing aside.
    TextStreamPtr mafftText() const;
    // Where the run's report goes: standard error, the line erased first.
    TextStreamPtr report() const;
    void succeeded();

    // The line for a terminal `width` columns wide (no line end).
    static QString line(const ProgressSnapshot& now, int width);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace stelvane::tandelo
