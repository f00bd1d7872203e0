// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// State machines need an application object for their event loop; the child
// role still comes first, as in every test runner.
#include "stelvane/common/process/childrole.h"
#include "support/layers.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
    registerTestLayers();
    if (auto code = stelvane::takeOver(argc, argv)) return *code;
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
