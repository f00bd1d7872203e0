// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The kit's push button, and a footer of Back, Next, Exit, Cancel and New
// buttons that a step-by-step tool switches by mode.
//
//   auto* footer = new NavigationFooter;
//   footer->setButtonActions({{"next", [this] { nextStep(); }}, {"exit", [this] { accept(); }}});
//   footer->setMode(NavigationFooter::Mode::Middle, /*backwards=*/true);  // focus on Back
//   footer->next->setText("&Run");  // until the next mode change

#include <QFrame>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPushButton>
#include <functional>
#include <optional>

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(QWidget* parent = nullptr);
    // `onclick`, when given, is connected to clicked.
    explicit PushButton(const QString& text, QWidget* parent = nullptr,
                        std::function<void()> onclick = {});
};

// Remembers the text it was built with, to come back to it.
class NavigationButton : public PushButton {
    Q_OBJECT

public:
    explicit NavigationButton(const QString& text, QWidget* parent = nullptr,
                              std::function<void()> onclick = {});

    const QString& defaultText() const noexcept { return _defaultText; }
    // No value shows the default text again.
    void setText(const std::optional<QString>& text = std::nullopt);

private:
    QString _defaultText;
};

class NavigationFooter : public QFrame {
    Q_OBJECT

public:
    enum class Mode { First, Middle, Final, Wait, Error, Frozen };
    Q_ENUM(Mode)
    // Disabled buttons are shown; hidden ones are disabled as well.
    enum class ButtonMode { Enabled, Disabled, Hidden };
    Q_ENUM(ButtonMode)

    using ModeMethod = void (NavigationFooter::*)(bool backwards);
    // The operation that applies each mode; one table for the class.
    static const QMap<Mode, ModeMethod>& _mode_methods();

    explicit NavigationFooter(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // A new button of this footer, owned by it; placing it is the caller's.
    NavigationButton* addButton(const QString& text);
    const QList<NavigationButton*>& buttons() const noexcept { return _buttons; }
    // The button named "back", "next", "exit", "cancel" or "new"; nullptr for
    // any other name.
    NavigationButton* button(const QString& name) const;
    // Button names and their handlers, in the caller's order.
    using ButtonActions = QList<QPair<QString, std::function<void()>>>;
    // Connects clicked of each named button to its handler, in the order given;
    // KeyError at the first unknown name (the connections made before it stay).
    void setButtonActions(const ButtonActions& actions);

    // Applies the mode, then gives every button its default text again.
    // ValueError "Mode {mode} has no matching method." for a value outside
    // Mode; nothing changes then.
    void setMode(Mode mode, bool backwards = false);
    void setButtonMode(QPushButton* button, ButtonMode mode);

    void setModeFirst(bool backwards = false);
    void setModeMiddle(bool backwards = false);
    void setModeFinal(bool backwards = false);
    void setModeWait(bool backwards = false);
    void setModeError(bool backwards = false);
    void setModeFrozen(bool backwards = false);

    NavigationButton* back;
    NavigationButton* next;
    NavigationButton* exit;
    NavigationButton* cancel;
    NavigationButton* new_;  // "new"

private:
    // The modes of back, next, exit, cancel and new, in this order.
    void setButtonModes(ButtonMode toBack, ButtonMode toNext, ButtonMode toExit,
                        ButtonMode toCancel, ButtonMode toNew);

    QList<NavigationButton*> _buttons;
};

namespace stelvane::widgets {
using ::NavigationButton;
using ::NavigationFooter;
using ::PushButton;
}  // namespace stelvane::widgets
