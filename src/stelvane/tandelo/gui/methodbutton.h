// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The strategy strip's further choice: "More..." opens a menu of the methods
// the strip's own buttons do not offer, each with its advice. Once one is
// chosen the button shows its name and stays checked, in the strip's
// exclusive group, until another strategy is picked.
//
//   auto* more = new MethodButton({"auto", "fftns1", "ginsi"}, strip);
//   group->addButton(more);
//   more->choose("linsi");   // as the menu does; more->key() == "linsi"

#include <QString>
#include <QStringList>
#include <QToolButton>

namespace stelvane::tandelo {

class MethodButton : public QToolButton {
    Q_OBJECT

public:
    // Offers every method but those in `shown`.
    explicit MethodButton(const QStringList& shown, QWidget* parent = nullptr);

    // The chosen method's key; empty until one is chosen.
    QString key() const { return _key; }
    void choose(const QString& key);

    // Room on both sides of the centred name for the menu's arrow in the corner.
    QSize sizeHint() const override;

private:
    QString _key;
};

}  // namespace stelvane::tandelo
