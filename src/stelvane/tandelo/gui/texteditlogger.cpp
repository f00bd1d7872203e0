// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/texteditlogger.h"

namespace stelvane::tandelo {

// Keeps backspaces out of the log: _appendTextInline passes each piece of text through
// text_translation before the base class gets it.
TextEditLogger::TextEditLogger(QWidget* parent) : ::TextEditLogger(parent) {
    document()->setDocumentMargin(6);
    setStyleSheet(
        QStringLiteral("TextEditLogger { background-color: palette(Base); border: 1px solid "
                       "palette(Mid); border-bottom: 0px; }"));
}

QString TextEditLogger::text_translation(const QString& text) {
    // Edits a copy, as remove() works in place; the characters before a backspace stay.
    QString kept = text;
    kept.remove(QChar(8));
    return kept;
}

void TextEditLogger::_appendTextInline(const QString& text) {
    ::TextEditLogger::_appendTextInline(text_translation(text));
}

}  // namespace stelvane::tandelo
