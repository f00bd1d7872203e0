// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An error as an outcome notification carries it: shared, immutable, keeping
// its kind, so a receiver can test the kind or raise it again.
//
//   connect(runner, &Process::fail, this, [](const ErrorPtr& e) {
//       if (dynamic_cast<const CancelledError*>(e.get())) return;
//       showFailure(e->message());
//   }, Qt::QueuedConnection);

#include "stelvane/common/errors.h"

#include <QMetaType>
#include <memory>

namespace stelvane {

using ErrorPtr = std::shared_ptr<const Error>;

}  // namespace stelvane

Q_DECLARE_METATYPE(stelvane::ErrorPtr)
