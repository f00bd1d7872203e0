// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/machine/taggedtransition.h"

namespace stelvane {

namespace {

using SignalEvent = QStateMachine::SignalEvent;

// A signal parameter declared as QVariant arrives wrapped once more.
QVariant unwrapped(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QVariant>()) return value.value<QVariant>();
    return value;
}

const SignalEvent* validSignalEvent(const QEvent* event) {
    return TaggedEvent::isValidCast(event) ? static_cast<const SignalEvent*>(event) : nullptr;
}

}  // namespace

bool TaggedEvent::isValidCast(const QEvent* event) {
    if (!event || event->type() != QEvent::StateMachineSignal) return false;
    const QVariantList arguments = static_cast<const SignalEvent*>(event)->arguments();
    return arguments.size() == 3 &&
           unwrapped(arguments[1]).metaType() == QMetaType::fromType<QVariantList>() &&
           unwrapped(arguments[2]).metaType() == QMetaType::fromType<QVariantMap>();
}

TaggedEvent::TaggedEvent(const QEvent* event) : TaggedEvent(event, validSignalEvent(event)) {}

TaggedEvent::TaggedEvent(const QEvent* event, const SignalEvent* valid)
    : SignalEvent(valid ? valid->sender() : nullptr, valid ? valid->signalIndex() : -1, {}) {
    if (valid) {
        const QVariantList arguments = valid->arguments();
        _tag = unwrapped(arguments[0]);
        _args = unwrapped(arguments[1]).toList();
        _named = unwrapped(arguments[2]).toMap();
    } else if (event) {
        t = event->type();
    }
}

TaggedTransition::TaggedTransition(const QObject* sender, const char* signal, QVariant tag,
                                   Filter filter, Effect effect, QState* sourceState)
    : QSignalTransition(sender, signal, sourceState),
      tag(std::move(tag)),
      filter(std::move(filter)),
      effect(std::move(effect)) {}

bool TaggedTransition::eventTest(QEvent* event) {
    // The machine probes for eventless transitions with an event of type None.
    // Answering it would make a transition without tag eventless: it would
    // fire the moment its source is entered, and forever if it loops back.
    if (!event || event->type() == QEvent::None) return false;
    if (TaggedEvent(event).tag() != tag) return false;
    return !filter || filter(event);
}

void TaggedTransition::onTransition(QEvent* event) {
    const TaggedEvent tagged(event);
    if (effect) effect(tagged);
    QSignalTransition::onTransition(event);
}

}  // namespace stelvane
