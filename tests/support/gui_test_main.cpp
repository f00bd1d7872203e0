// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Widget tests need the application object before any widget exists; the
// child role still comes first, since these runners may start children.
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/widgets/textfill.h"
#include "support/layers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QStandardPaths>
#include <QThreadPool>

int main(int argc, char** argv) {
    registerTestLayers();
    if (auto code = stelvane::takeOver(argc, argv)) return *code;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Remembered choices (QSettings) go to a test folder, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // Views release their documents off the thread; that ends before the application does.
    stelvane::widgets::TextFill::waitForReleases();
    QThreadPool::globalInstance()->waitForDone();
    return failed;
}
