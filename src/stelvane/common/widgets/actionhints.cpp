// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/actionhints.h"

#include <QAction>
#include <QStatusTipEvent>

namespace stelvane::widgets {

void tipWithShortcut(QAction* action) {
    // "&&" is a literal ampersand, a lone "&" marks the mnemonic.
    const QString text = action->text();
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    const QKeySequence shortcut = action->shortcut();
    action->setToolTip(
        shortcut.isEmpty()
            ? plain
            : QStringLiteral("%1 (%2)").arg(plain, shortcut.toString(QKeySequence::NativeText)));
}

}  // namespace stelvane::widgets

StatusLine::StatusLine(QWidget* window) : QLabel(window) {
    setTextFormat(Qt::PlainText);
    setStyleSheet(QStringLiteral("StatusLine { color: palette(Shadow); padding: 1px 12px; }"));
    // One line high even while empty, so that the window does not jump.
    setMinimumHeight(fontMetrics().height() + 2);
    window->installEventFilter(this);
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    // Status tips travel up to the window, which has no status bar to take them.
    if (event->type() == QEvent::StatusTip) setText(static_cast<QStatusTipEvent*>(event)->tip());
    return QLabel::eventFilter(watched, event);
}
