#include "stelvane/tandelo/core/multiplesequencealignment.h"

namespace stelvane::tandelo {

MultipleSequenceAlignment::MultipleSequenceAlignment(const QString& file)
    : file(file), vars(QStringLiteral("auto")) {}

}  // namespace stelvane::tandelo
