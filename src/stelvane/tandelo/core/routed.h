// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One engine call with its standard output sent to `out` and its standard error
// to the run's progress destination (this process's standard error when the
// settings name none); a file opened for either is closed on every path.
//
//   routed(QString("pre"), settings, [&](const EngineStreams& to) {
//       engine.disttbfast(options, to);
//   });

#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/tandelo/core/engine.h"
#include "stelvane/tandelo/core/runsettings.h"

namespace stelvane::tandelo {

template <class Call>
void routed(const RedirectTarget& out, const RunSettings& settings, Call call) {
    const EngineStreams standard = EngineStreams::standard();
    withTarget(out, QStringLiteral("w"), standard.out, [&](const TextStreamPtr& to) {
        withTarget(settings.progressfile, QStringLiteral("a"), standard.err,
                   [&](const TextStreamPtr& progress) {
                       call(EngineStreams{to, progress});
                   });
    });
}

}  // namespace stelvane::tandelo
