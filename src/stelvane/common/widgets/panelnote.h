// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A short-lived note in a panel's footer ("No match for 'GHVD'"): it covers
// the footer until withdrawn, which puts the covered text back unless
// something else has written the footer since (then that stays).
//
//   auto* note = new PanelNote(outputPanel);   // the panel owns it
//   note->show("No match for 'GHVD'");
//   note->withdraw();                          // the footer of before is back

#include <QObject>
#include <QString>

class Panel;

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class PanelNote : public QObject {
    Q_OBJECT

public:
    explicit PanelNote(Panel* panel);

    void show(const QString& text);
    void withdraw();
    // The note is what the footer shows now.
    bool shown() const;

private:
    Panel* panel_;
    QString note_;
    QString covered_;
};

namespace stelvane::widgets {
using ::PanelNote;
}
