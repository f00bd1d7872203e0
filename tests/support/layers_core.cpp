#include "stelvane/tandelo/core/registration.h"
#include "support/layers.h"

void registerTestLayers() {
    stelvane::tandelo::registerCore();
}
