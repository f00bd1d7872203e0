// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A progress destination that keeps only the end of what it is given, for a
// quiet run: nothing shows while the alignment succeeds, and a failure still
// shows what the engine said last.
//
//   auto held = std::make_shared<HeldLog>();
//   msa.log = held;
//   try { msa.launch(); } catch (...) { printErr(held->lastLines(5)); throw; }

#include "stelvane/common/io/textstream.h"

namespace stelvane::tandelo {

class HeldLog : public TextStream {
public:
    void write(const QString& text) override;
    bool writable() const override { return true; }
    // The last `count` non-blank lines, each ending in a line feed; progress
    // overwritten in place (carriage returns) counts as separate lines.
    QString lastLines(int count) const;

private:
    QString tail_;
};

}  // namespace stelvane::tandelo
