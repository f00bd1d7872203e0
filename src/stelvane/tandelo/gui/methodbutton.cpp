// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/methodbutton.h"

#include "stelvane/tandelo/core/methods.h"

#include <QMenu>
#include <QStyle>

namespace stelvane::tandelo {

// Offers the methods missing from `shown` in a popup menu, and routes each entry through choose(),
// which makes the button itself show the method picked.
MethodButton::MethodButton(const QStringList& shown, QWidget* parent) : QToolButton(parent) {
    setText(QStringLiteral("More..."));
    setToolTip(QStringLiteral("Further methods, each with when to use it"));
    setCheckable(true);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(this);
    for (const Method& method : methods()) {
        if (shown.contains(method.key)) continue;
        // The advice is in the entry itself: a menu's tooltips come late or never.
        QAction* entry =
            menu->addAction(method.name + QStringLiteral("  \u2013  ") + method.advice);
        entry->setData(method.key);
        entry->setStatusTip(method.advice);
        // The key is captured by value, since the entry is triggered long after the loop has
        // ended.
        connect(entry, &QAction::triggered, this, [this, key = method.key] { choose(key); });
    }
    setMenu(menu);
}

QSize MethodButton::sizeHint() const {
    const int arrow = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
    // The arrow's width counts twice to keep the name centred: 12 pixels widen the button by 24.
    return QToolButton::sizeHint() + QSize(2 * arrow, 0);
}

void MethodButton::choose(const QString& key) {
    const Method* method = findMethod(key);
    // An unknown key returns before anything changes, so the earlier choice stands.
    if (!method) return;
    _key = key;
    setText(method->name);
    setToolTip(method->advice);
    // Needed because a press opens the menu instead of toggling the button.
    setChecked(true);
}

}  // namespace stelvane::tandelo
