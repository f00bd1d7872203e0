// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window's events, posted with postAction and answered by the state machine.
//
//   window->postAction(Action::Open, {}, {{"file", path}});

#include <QObject>

namespace stelvane::tandelo {
Q_NAMESPACE

enum class Action { Empty = 1, Update, Done, Fail, Run, Cancel, Open, Calc };
Q_ENUM_NS(Action)

}  // namespace stelvane::tandelo
