// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/params.h"

#include "stelvane/tandelo/core/methods.h"

namespace stelvane::tandelo {

// Builds a fresh parameter tree on each call, from the inside out, with the allowed strategies
// taken from methods(), so a method added there is accepted here without further change.
std::unique_ptr<Group> params() {
    OrderedMap names;
    for (const Method& method : methods()) names.append({method.key, method.name});
    auto strategy = std::make_unique<Field>(QStringLiteral("strategy"),
                                            Options{{"label", QStringLiteral("Strategy")},
                                                    {"doc", QStringLiteral("Strategy")},
                                                    {"type", typeOf<QString>()},
                                                    {"list", orderedMap(names)},
                                                    {"default", QStringLiteral("auto")}});
    // Ownership moves up with each step: strategy is null after this statement, and general after
    // the next.
    auto general =
        std::make_unique<Group>(QStringLiteral("general"),
                                Options{{"label", QStringLiteral("General")}}, std::move(strategy));
    return std::make_unique<Group>(QStringLiteral("root"), Options{}, std::move(general));
}

}  // namespace stelvane::tandelo
