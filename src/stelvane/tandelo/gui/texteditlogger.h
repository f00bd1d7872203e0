// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The run log: the toolkit's thread-safe log view, without MAFFT's backspaces
// (its progress counters rewrite themselves with them on a terminal).
//
//   auto* log = new stelvane::tandelo::TextEditLogger;
//   log->append("STEP  3 / 7 f\b\b");   // from any thread; shows "STEP  3 / 7 f"

#include "stelvane/common/widgets/texteditlogger.h"

namespace stelvane::tandelo {

class TextEditLogger : public ::TextEditLogger {
    Q_OBJECT

public:
    explicit TextEditLogger(QWidget* parent = nullptr);
    // Deletes the backspace character and leaves every other one as it is.
    static QString text_translation(const QString& text);

protected slots:
    void _appendTextInline(const QString& text) override;
};

}  // namespace stelvane::tandelo
