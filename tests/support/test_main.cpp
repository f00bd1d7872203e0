// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Test runners can start children of themselves, so the child role comes first.
#include "stelvane/common/process/childrole.h"
#include "support/layers.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
    registerTestLayers();
    if (auto code = stelvane::takeOver(argc, argv)) return *code;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
