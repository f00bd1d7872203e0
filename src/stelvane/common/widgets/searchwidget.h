// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A search field: Return triggers the bound search action, whose icon sits at
// the trailing end of the field, and getting the focus selects the whole text,
// so typing replaces the last search.
//
//   auto* search = new SearchWidget;
//   search->setSearchAction(findNextAction);

#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

class QAction;

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class SearchWidget : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchWidget(QWidget* parent = nullptr);
    explicit SearchWidget(const QString& contents, QWidget* parent = nullptr);

    // Binds the action, replacing one bound before.
    void setSearchAction(QAction* action);
    QAction* searchAction() const { return _action; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void setUp();

    QPointer<QAction> _action;
    QMetaObject::Connection _returnConnection;
};

namespace stelvane::widgets {
using ::SearchWidget;
}
