// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The strategy strip: "Strategy:", a button for each of the three methods
// most runs want, and "More..." for the others, all exclusive of each other;
// names and advice come from the method table.
//
//   auto* strategy = new StrategyChoice(subheader);   // Auto is chosen
//   strategy->addTo(strip);
//   analysis.setStrategyKey(strategy->key());

#include <QObject>
#include <QString>

class QBoxLayout;
class QLabel;
class QRadioButton;
class QWidget;

namespace stelvane::tandelo {

class MethodButton;

class StrategyChoice : public QObject {
    Q_OBJECT

public:
    // The widgets are made children of `parent`.
    explicit StrategyChoice(QWidget* parent);

    // Lays the label and the buttons out, in this order.
    void addTo(QBoxLayout* strip) const;
    // The key of the chosen method.
    QString key() const;

private:
    QLabel* label_;
    QList<QRadioButton*> buttons_;  // in kKeys order
    MethodButton* more_;            // every other method, checked once chosen
};

}  // namespace stelvane::tandelo
