// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What a window tells its user about its actions: tooltips that name the
// shortcut ("Run (Ctrl+R)"), and a line that shows the status tip of what
// the pointer is over (buttons, menu entries), as a main window's status
// bar would, for windows that have none.
//
//   tipWithShortcut(runAction);          // after its text and shortcut are set
//   layout->addWidget(new StatusLine(window));

#include <QLabel>

class QAction;

namespace stelvane::widgets {

// The action's text without its mnemonic, and its shortcut when it has one.
void tipWithShortcut(QAction* action);

}  // namespace stelvane::widgets

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class StatusLine : public QLabel {
    Q_OBJECT

public:
    // Shows the status tips that reach `window`; a child of it.
    explicit StatusLine(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

namespace stelvane::widgets {
using ::StatusLine;
}
