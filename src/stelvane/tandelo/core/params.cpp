#include "stelvane/tandelo/core/params.h"

namespace stelvane::tandelo {

std::unique_ptr<Group> params() {
    auto strategy = std::make_unique<Field>(
        QStringLiteral("strategy"),
        Options{{"label", QStringLiteral("Strategy")},
                {"doc", QStringLiteral("Strategy")},
                {"type", typeOf<QString>()},
                {"list", orderedMap({{"auto", QStringLiteral("Auto")},
                                     {"fftns1", QStringLiteral("FFT-NS-1")},
                                     {"ginsi", QStringLiteral("G-INS-i")}})},
                {"default", QStringLiteral("auto")}});
    auto general =
        std::make_unique<Group>(QStringLiteral("general"),
                                Options{{"label", QStringLiteral("General")}}, std::move(strategy));
    return std::make_unique<Group>(QStringLiteral("root"), Options{}, std::move(general));
}

}  // namespace stelvane::tandelo
