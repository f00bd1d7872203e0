// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A thin line that divides the parts of a tool window side by side.
//
//   row->addWidget(new VLineSeparator);      // 2 px wide

#include <QFrame>

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.

class VLineSeparator : public QFrame {
    Q_OBJECT

public:
    explicit VLineSeparator(int width = 2, QWidget* parent = nullptr);
};

namespace stelvane::widgets {
using ::VLineSeparator;
}  // namespace stelvane::widgets
