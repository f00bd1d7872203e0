// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The alignment view on a real (virtual) X display: what reaches the screen
// has the scheme's colours. The test runs itself again on an Xvfb server.
#include "stelvane/alignment/widgets/alignmentview.h"
#include "support/virtualdisplay.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace stelvane;
using namespace stelvane::widgets;
using namespace testing_support;

// Starts the same program again as a child on a virtual display and passes if the child does. The
// child runs only the disabled test below, which an ordinary run leaves out because it needs that
// display. Its output is added to a failure, since it would otherwise stay unseen in the pipe.
TEST(AlignmentViewOnDisplay, ShowsTheSchemesColoursOnAnXServer) {
    if (!canShowWindows()) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh)";
    const VirtualDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    QTemporaryDir tmp;
    QProcess self;
    self.setProcessEnvironment(desktopEnvironment(tmp.path(), display.name));
    self.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests",
                "--gtest_filter=AlignmentViewOnDisplay.DISABLED_OnScreen"});
    ASSERT_TRUE(self.waitForFinished(60000));
    EXPECT_EQ(self.exitCode(), 0) << self.readAllStandardOutput().toStdString()
                                  << self.readAllStandardError().toStdString();
}

// Run by the test above, on its display.
TEST(AlignmentViewOnDisplay, DISABLED_OnScreen) {
    // On another platform plugin the pixels read below wouldn't come from an X server.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    AlignmentView view;
    view.setModel(AlignmentModel::fromBytes(">p\nMKV-W\n>q\nMRV-W\n"));
    view.resize(500, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto screenPixel = [&](int row, int column) {
        // One pixel in from the cell's corner, away from its letter, in the global coordinates
        // that a grab of window 0, the whole screen, takes.
        const QPoint at =
            view.viewport()->mapToGlobal(view.cellRect(row, column).topLeft() + QPoint(1, 1));
        const QImage shot = view.screen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
        return shot.pixel(0, 0) & 0xffffff;
    };
    const QRgb red = AlignmentColours::residueClass('K') & 0xffffff;
    // An exposed window need not have its pixels on the screen yet, so the first colour is waited
    // for; the others are then read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenPixel(0, 1) == red; }, 10000))
        << std::hex << screenPixel(0, 1);
    EXPECT_EQ(screenPixel(0, 3), view.colours().gap() & 0xffffff);
    EXPECT_EQ(screenPixel(1, 0), AlignmentColours::residueClass('M') & 0xffffff);
}
