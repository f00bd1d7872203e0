// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Drawings on a screen of device pixel ratio 2 (see hidpi_test_main.cpp).
#include "partialframes.h"
#include "stelvane/alignment/widgets/alignmentview.h"
#include "stelvane/common/widgets/graphics.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

using namespace stelvane::widgets;

namespace {
// Checks, pixel by pixel, that drawings use the full resolution of a screen with two device pixels
// to each layout unit. Sizes and cell positions are given in layout units and doubled to find the
// pixels to compare. The tests cover a pixmap made from an SVG file, the border between two
// alignment cells, and a scrolled view painted in parts.
const QString dataDir = QStringLiteral(WIDGETS_TEST_DATA);
}  // namespace

TEST(HiDpi, AVectorPixmapIsDrawnWithThePixelsOfTheScreen) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    const VectorPixmap pixmap(dataDir + "/quadrant.svg", QSize(16, 16), {{"#000", "#123456"}});
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(16, 16));  // laid out as before
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    ASSERT_EQ(pixmap.size(), QSize(32, 32));
    // Sharp: the quadrants meet exactly between pixels 15 and 16, as drawn at 32 x 32.
    const QImage image = pixmap.toImage();
    EXPECT_EQ(image.pixelColor(15, 15), QColor("#ff0000"));
    EXPECT_EQ(image.pixelColor(16, 16), QColor("#123456"));
    // The other two quadrants stay transparent right up to the centre, so no colour has bled
    // across either edge.
    EXPECT_EQ(image.pixelColor(16, 15).alpha(), 0);
    EXPECT_EQ(image.pixelColor(15, 16).alpha(), 0);

    // Without a size the drawing's own 32 x 32 is the layout size, which makes 64 x 64 pixels.
    const VectorPixmap own(dataDir + "/quadrant.svg");
    EXPECT_EQ(own.deviceIndependentSize(), QSizeF(32, 32));
    EXPECT_EQ(own.size(), QSize(64, 64));
}

TEST(HiDpi, AlignmentCellsMeetExactlyBetweenTheScreensPixels) {
    AlignmentView view;
    view.setModel(stelvane::AlignmentModel::fromBytes(">a\nMKW\n>b\nMKW\n"));
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.viewport()->grab().toImage();
    ASSERT_EQ(image.devicePixelRatio(), 2.0);
    // cellRect answers in layout units and the grabbed image is indexed in pixels, hence the
    // doubling. k is the first pixel of a K cell, and the pixel to its left must already be pure M
    // colour.
    const QPoint k = view.cellRect(1, 1).topLeft() * 2;
    const auto at = [&](QPoint p) { return image.pixel(p) & 0xffffff; };
    EXPECT_EQ(at(k), AlignmentColours::residueClass('K') & 0xffffff);
    EXPECT_EQ(at(k - QPoint(1, 0)), AlignmentColours::residueClass('M') & 0xffffff);
}

TEST(HiDpi, AlignmentFramesPaintedInPartMatchTheWhole) {
    AlignmentView view;
    view.setModel(stelvane::AlignmentModel::fromBytes(testing_support::wideAlignment(80)));
    view.resize(500, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A scroll bar clamps values to its range, so the view gets its model and size and is shown
    // first.
    view.horizontalScrollBar()->setValue(37);
    view.verticalScrollBar()->setValue(45);
    testing_support::expectPartsMatchTheWholeFrame(view.viewport());
}
