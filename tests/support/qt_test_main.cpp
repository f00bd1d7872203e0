// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// For tests that need Qt's event loop (queued signals, QSignalSpy) without widgets.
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
