// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One engine call with its standard output sent to `out` and its standard error
// to the run's progress destination, both restored on every path.
//
//   routed(engine, QString("pre"), settings, [&] { engine.disttbfast(options); });

#include "stelvane/common/io/redirect.h"
#include "stelvane/tandelo/core/engine.h"
#include "stelvane/tandelo/core/runsettings.h"

namespace stelvane::tandelo {

template <class Call>
void routed(Engine& engine, const RedirectTarget& out, const RunSettings& settings, Call call) {
    redirect(engine, QStringLiteral("stdout"), out, QStringLiteral("w"), [&](TextStreamPtr) {
        redirect(engine, QStringLiteral("stderr"), settings.progressfile, QStringLiteral("a"),
                 [&](TextStreamPtr) { call(); });
    });
}

}  // namespace stelvane::tandelo
