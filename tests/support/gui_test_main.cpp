// Widget tests need the application object before any widget exists; the
// child role still comes first, since these runners may start children.
#include "stelvane/common/threading/childrole.h"
#include "support/layers.h"

#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    registerTestLayers();
    if (auto code = stelvane::takeOver(argc, argv)) return *code;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
