// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/navigation.h"

#include "stelvane/common/errors.h"

#include <QHBoxLayout>
#include <QMetaEnum>

namespace {

// Supplies a styled push button, a button that can return to its first text, and a footer that
// switches five such buttons between steps. setMode looks the mode up in a static table of member
// functions; the one it finds shows, hides and enables the buttons through setButtonModes and,
// except when frozen, moves the focus. The texts then go back to their defaults, so a custom text
// has to be set after setMode. Clicks bypass the footer: setButtonActions connects the caller's
// handlers straight to the buttons.
const char* const pushButtonStyle = R"(
QPushButton {
    border: 1px solid palette(Mid);
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                stop: 0 palette(Light), stop: 1 palette(Window));
    color: palette(Text);
    padding: 5px 15px;
    min-width: 80px;
    outline: none;
}
QPushButton:hover {
    border: 1px solid qlineargradient(x1: -1, y1: 0, x2: 0, y2: 2,
                                      stop: 0 palette(Midlight), stop: 1 palette(Mid));
    background: palette(Light);
}
QPushButton:focus:hover {
    border: 1px solid palette(Highlight);
    background: palette(Light);
}
QPushButton:focus:!hover {
    border: 1px solid palette(Highlight);
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 10,
                                stop: 0 palette(Light), stop: 1 palette(Highlight));
}
QPushButton:focus:pressed {
    border: 1px solid palette(Highlight);
    background: palette(Midlight);
}
QPushButton:pressed {
    border: 1px solid palette(Highlight);
    background: palette(Midlight);
}
QPushButton:disabled {
    border: 1px solid qlineargradient(x1: 0, y1: -1, x2: 0, y2: 2,
                                      stop: 0 palette(Midlight), stop: 1 palette(Dark));
    background: palette(Midlight);
    color: palette(Dark);
}
)";

}  // namespace

PushButton::PushButton(QWidget* parent) : PushButton(QString(), parent) {}

PushButton::PushButton(const QString& text, QWidget* parent, std::function<void()> onclick)
    : QPushButton(text, parent) {
    // Of rules with equal specificity the later one wins, so the order in the sheet counts: a
    // focused button under a mouse press matches both :focus:hover and :focus:pressed, and looks
    // pressed because that rule comes later.
    setStyleSheet(QString::fromLatin1(pushButtonStyle));
    // Calling an empty std::function throws, so none is connected.
    if (onclick) connect(this, &QPushButton::clicked, this, std::move(onclick));
}

NavigationButton::NavigationButton(const QString& text, QWidget* parent,
                                   std::function<void()> onclick)
    : PushButton(text, parent, std::move(onclick)), _defaultText(text) {}

// An empty string counts as a value and blanks the button; std::nullopt is what restores the
// default.
void NavigationButton::setText(const std::optional<QString>& text) {
    PushButton::setText(text.value_or(_defaultText));
}

// Built on the first call and shared by all footers. A value added to Mode needs an entry here, or
// setMode throws for it.
const QMap<NavigationFooter::Mode, NavigationFooter::ModeMethod>&
NavigationFooter::_mode_methods() {
    static const QMap<Mode, ModeMethod> methods = {
        {Mode::First, &NavigationFooter::setModeFirst},
        {Mode::Middle, &NavigationFooter::setModeMiddle},
        {Mode::Final, &NavigationFooter::setModeFinal},
        {Mode::Wait, &NavigationFooter::setModeWait},
        {Mode::Error, &NavigationFooter::setModeError},
        {Mode::Frozen, &NavigationFooter::setModeFrozen},
    };
    return methods;
}

NavigationFooter::NavigationFooter(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
    setStyleSheet(
        QStringLiteral("QFrame { border-style: solid; border-width: 1px 0px 0px 0px; border-color: "
                       "palette(Mid); }"));
    // Creation order sets Qt's default Tab order, which therefore differs from the order on
    // screen. Next and New share the mnemonic N; no mode shows both at once.
    back = addButton(QStringLiteral("< &Back"));
    next = addButton(QStringLiteral("&Next >"));
    exit = addButton(QStringLiteral("E&xit"));
    cancel = addButton(QStringLiteral("&Cancel"));
    new_ = addButton(QStringLiteral("&New"));

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(cancel);
    layout->addWidget(new_);
    layout->addStretch(1);
    layout->addWidget(back);
    layout->addWidget(next);
    layout->addWidget(exit);
}

// Being in the list, an added button gets its text reset by setMode too, but its visibility and
// enabled state stay as they are, since setButtonModes handles just the five built in.
NavigationButton* NavigationFooter::addButton(const QString& text) {
    auto* button = new NavigationButton(text, this);
    _buttons.append(button);
    return button;
}

NavigationButton* NavigationFooter::button(const QString& name) const {
    if (name == u"back") return back;
    if (name == u"next") return next;
    if (name == u"exit") return exit;
    if (name == u"cancel") return cancel;
    if (name == u"new") return new_;
    return nullptr;
}

// Connections add up: a button named twice, or in a second call, runs both handlers on a click.
void NavigationFooter::setButtonActions(const ButtonActions& actions) {
    for (const auto& [name, handler] : actions) {
        NavigationButton* target = button(name);
        if (!target) throw stelvane::KeyError(name);
        connect(target, &QPushButton::clicked, target, handler);
    }
}

void NavigationFooter::setMode(Mode mode, bool backwards) {
    const auto method = _mode_methods().constFind(mode);
    if (method == _mode_methods().cend()) {
        // valueToKey gives null for a number outside the enum, so the message then carries the
        // number, as in "Mode 9 has no matching method."
        const char* key = QMetaEnum::fromType<Mode>().valueToKey(int(mode));
        throw stelvane::ValueError(
            QStringLiteral("Mode %1 has no matching method.")
                .arg(key ? QString::fromLatin1(key) : QString::number(int(mode))));
    }
    (this->*method.value())(backwards);
    for (NavigationButton* each : std::as_const(_buttons)) each->setText();
}

// Disabled gives visible but not enabled; Hidden gives neither, so a hidden button cannot be
// triggered by its shortcut.
void NavigationFooter::setButtonMode(QPushButton* button, ButtonMode mode) {
    button->setVisible(mode != ButtonMode::Hidden);
    button->setEnabled(mode == ButtonMode::Enabled);
}

void NavigationFooter::setButtonModes(ButtonMode toBack, ButtonMode toNext, ButtonMode toExit,
                                      ButtonMode toCancel, ButtonMode toNew) {
    setButtonMode(back, toBack);
    setButtonMode(next, toNext);
    setButtonMode(exit, toExit);
    setButtonMode(cancel, toCancel);
    setButtonMode(new_, toNew);
}

void NavigationFooter::setModeFirst(bool) {
    using enum ButtonMode;
    setButtonModes(Disabled, Enabled, Hidden, Disabled, Hidden);
    // Comes after the button modes because Qt ignores setFocus on a disabled button, and Next may
    // have been disabled until now.
    next->setFocus();
}

// Back and Next are both enabled here; backwards picks the one that continues in the same
// direction.
void NavigationFooter::setModeMiddle(bool backwards) {
    using enum ButtonMode;
    setButtonModes(Enabled, Enabled, Hidden, Disabled, Hidden);
    (backwards ? back : next)->setFocus();
}

// Exit takes the place of Next, and New that of Cancel.
void NavigationFooter::setModeFinal(bool) {
    using enum ButtonMode;
    setButtonModes(Enabled, Hidden, Enabled, Hidden, Enabled);
    exit->setFocus();
}

// Cancel is the one button left enabled, so it gets the focus.
void NavigationFooter::setModeWait(bool) {
    using enum ButtonMode;
    setButtonModes(Disabled, Disabled, Hidden, Enabled, Hidden);
    cancel->setFocus();
}

void NavigationFooter::setModeError(bool) {
    using enum ButtonMode;
    // Going back is the only way on from here.
    setButtonModes(Enabled, Disabled, Hidden, Disabled, Hidden);
    back->setFocus();
}

// No button is enabled, so there is none to give the focus to.
void NavigationFooter::setModeFrozen(bool) {
    using enum ButtonMode;
    setButtonModes(Disabled, Disabled, Hidden, Disabled, Hidden);
}
