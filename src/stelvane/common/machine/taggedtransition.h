// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One signal drives many transitions: the signal carries a tag, positional
// arguments and named arguments, and each transition fires only for its own
// tag (and when its filter agrees). The effect reads the arguments.
//
//   signals: void actionSignal(Action tag, QVariantList args, QVariantMap named);
//
//   const QVariant open = QVariant::fromValue(Action::Open);
//   auto* transition = new TaggedTransition(this, &Main::actionSignal, open);
//   transition->effect = [this](const TaggedEvent& e) { show(e.named().value("file")); };
//   idle->addTransition(transition);
//   emit actionSignal(Action::Open, {}, {{"file", path}});
//
// A tag of an enumeration needs Q_ENUM (the machine turns each argument into
// a QVariant); a parameter declared as QVariant serves for any tag.

#include <QSignalTransition>
#include <QStateMachine>
#include <QVariant>
#include <functional>

namespace stelvane {

// A signal event read as a tagged one. Made afresh for every test and firing;
// do not keep it. Anything that is not a well-formed tagged signal event reads
// as tag nothing (an invalid QVariant) with no arguments.
class TaggedEvent : public QStateMachine::SignalEvent {
public:
    explicit TaggedEvent(const QEvent* event);

    // A signal event of exactly three arguments, the second a list and the
    // third a map of named arguments.
    static bool isValidCast(const QEvent* event);

    const QVariant& tag() const noexcept { return _tag; }
    const QVariantList& args() const noexcept { return _args; }
    const QVariantMap& named() const noexcept { return _named; }

private:
    TaggedEvent(const QEvent* event, const QStateMachine::SignalEvent* valid);

    QVariant _tag;
    QVariantList _args;
    QVariantMap _named;
};

class TaggedTransition : public QSignalTransition {
    Q_OBJECT

public:
    // Sees the raw event the machine offers, only once the tag matched.
    using Filter = std::function<bool(QEvent*)>;
    using Effect = std::function<void(const TaggedEvent&)>;

    TaggedTransition(const QObject* sender, const char* signal, QVariant tag, Filter filter = {},
                     Effect effect = {}, QState* sourceState = nullptr);

    template <typename Func>
    TaggedTransition(const typename QtPrivate::FunctionPointer<Func>::Object* sender, Func signal,
                     QVariant tag, Filter filter = {}, Effect effect = {},
                     QState* sourceState = nullptr)
        : TaggedTransition(sender, QMetaMethod::fromSignal(signal).methodSignature().constData(),
                           std::move(tag), std::move(filter), std::move(effect), sourceState) {}

    // May be replaced at any time; an empty filter accepts every event and an
    // empty effect does nothing.
    QVariant tag;
    Filter filter;
    Effect effect;

protected:
    // The sender and signal index are not checked: any tagged signal with an
    // equal tag can fire the transition.
    bool eventTest(QEvent* event) override;
    void onTransition(QEvent* event) override;
};

}  // namespace stelvane
