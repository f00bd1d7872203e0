// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A label with its alignment and style sheet, as the header bars build theirs.
//
//   auto* title = styledLabel("TOOL", Qt::AlignBottom, "font-size: 14px;", this);

#include <QLabel>

namespace stelvane::widgets {

inline QLabel* styledLabel(const QString& text, Qt::Alignment alignment, const char* style,
                           QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

}  // namespace stelvane::widgets
