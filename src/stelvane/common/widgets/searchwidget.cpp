// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/searchwidget.h"

#include <QAction>
#include <QTimer>

SearchWidget::SearchWidget(QWidget* parent) : QLineEdit(parent) {
    setUp();
}

SearchWidget::SearchWidget(const QString& contents, QWidget* parent) : QLineEdit(contents, parent) {
    setUp();
}

void SearchWidget::setUp() {
    setPlaceholderText(QStringLiteral("Search"));
    setStyleSheet(QStringLiteral(
        "SearchWidget { padding: 4px; padding-left: 4px; border: 1px solid palette(Mid);"
        " border-radius: 0; min-width: 160px; }"
        "SearchWidget:focus { border: 1px solid palette(Highlight); }"));
}

void SearchWidget::setSearchAction(QAction* action) {
    if (_action) removeAction(_action);
    disconnect(_returnConnection);
    _action = action;
    if (!action) return;
    _returnConnection = connect(this, &QLineEdit::returnPressed, action, &QAction::trigger);
    addAction(action, QLineEdit::TrailingPosition);
}

void SearchWidget::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Later, so that the event that gave the focus (a click placing the
    // cursor, say) cannot undo the selection.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}
