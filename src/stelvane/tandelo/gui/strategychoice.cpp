// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/strategychoice.h"

#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/gui/methodbutton.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

namespace stelvane::tandelo {

namespace {

// The order matters: it is the order of the buttons, the first key is the default, and key() maps
// a button back to its key by index.
const QStringList kKeys{QStringLiteral("auto"), QStringLiteral("fftns1"), QStringLiteral("ginsi")};

}  // namespace

// The label and the buttons are children of the parent widget, not of this object, which keeps
// only pointers to them. They get their place in a layout through addTo().
StrategyChoice::StrategyChoice(QWidget* parent)
    : QObject(parent), label_(new QLabel(QStringLiteral("Strategy:"), parent)) {
    label_->setAlignment(Qt::AlignCenter);
    label_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    label_->setStyleSheet(
        QStringLiteral("QLabel { color: palette(Shadow); font-size: 12px; font-weight: 600; "
                       "letter-spacing: 1px; padding: 4px 4px 6px 4px; border: none; }"));

    for (const QString& key : kKeys) {
        // The result is used at once, so each entry of kKeys must be a key that findMethod knows.
        const Method* method = findMethod(key);
        auto* button = new QRadioButton(method->name, parent);
        button->setToolTip(method->advice);
        buttons_ << button;
    }
    // Checked from the start, so key() gives "auto" until the user picks something else.
    buttons_.constFirst()->setChecked(true);
    more_ = new MethodButton(kKeys, parent);
    // One group, so that a further method and the three buttons exclude each other.
    auto* choice = new QButtonGroup(parent);
    for (QRadioButton* button : std::as_const(buttons_)) choice->addButton(button);
    choice->addButton(more_);
}

void StrategyChoice::addTo(QBoxLayout* strip) const {
    strip->addWidget(label_);
    strip->addSpacing(16);
    for (QRadioButton* button : buttons_) strip->addWidget(button);
    strip->addWidget(more_);
}

// Buttons are asked first, then the further method's button, which supplies its own key. The group
// allows one checked button at a time, so the order cannot change the answer; with none checked
// the result is a null string.
QString StrategyChoice::key() const {
    for (qsizetype i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return kKeys[i];
    return more_->isChecked() ? more_->key() : QString();
}

}  // namespace stelvane::tandelo
