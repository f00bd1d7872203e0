// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A lightly shaded frame and thin line separators, for grouping and dividing
// the parts of a tool window.
//
//   auto* box = new Frame;
//   row->addWidget(new VLineSeparator);      // 2 px wide
//   column->addWidget(new HLineSeparator(5)); // 5 px high

#include <QFrame>

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.

// Darkens whatever lies behind it a little, so it works on any background.
class Frame : public QFrame {
    Q_OBJECT

public:
    explicit Frame(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
};

class VLineSeparator : public QFrame {
    Q_OBJECT

public:
    explicit VLineSeparator(int width = 2, QWidget* parent = nullptr);
};

class HLineSeparator : public QFrame {
    Q_OBJECT

public:
    explicit HLineSeparator(int height = 2, QWidget* parent = nullptr);
};

namespace stelvane::widgets {
using ::Frame;
using ::HLineSeparator;
using ::VLineSeparator;
}  // namespace stelvane::widgets
