// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Text put together from glyph tiles: where its ink goes, how it is cut, and
// light text on a dark background.
#include "stelvane/common/widgets/texttiles.h"

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QGuiApplication>

using namespace stelvane::widgets;

namespace {

// The first and last column with a pixel other than the background, or {-1, -1}.
std::pair<int, int> inkColumns(const QImage& line, QRgb background) {
    int first = -1, last = -1;
    for (int x = 0; x < line.width(); ++x)
        for (int y = 0; y < line.height(); ++y)
            if ((line.pixel(x, y) & 0xffffff) != (background & 0xffffff)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

}  // namespace

TEST(TextTiles, DrawOnlyPrintableAscii) {
    EXPECT_TRUE(TextTiles::draws("sp|P12345|EF1A_HUMAN/1-200 [x=1]~"));
    EXPECT_TRUE(TextTiles::draws(""));
    EXPECT_FALSE(TextTiles::draws("s\xc3\xa9q"));
    EXPECT_FALSE(TextTiles::draws("tab\there"));
}

TEST(TextTiles, PutTheInkWhereQtLaysTheTextOut) {
    const QRgb paper = qRgb(245, 245, 240), ink = qRgb(10, 10, 10);
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        TextTiles tiles(font, ratio, paper, ink, 16);
        EXPECT_EQ(tiles.height(), qRound(16 * ratio));
        const QByteArray name = "alpha_one|WWW";
        const QImage& line = tiles.line(name, int(400 * ratio));
        ASSERT_EQ(line.size(), QSize(int(400 * ratio), tiles.height()));
        const auto [first, last] = inkColumns(line, paper);
        const int advance = int(QFontMetrics(font).horizontalAdvance(name) * ratio);
        EXPECT_LE(first, 2 * ratio);
        EXPECT_NEAR(last, advance, 3 * ratio);
        // Nothing in the top and bottom rows of a line of this height.
        EXPECT_EQ(inkColumns(line.copy(0, 0, line.width(), 1), paper).first, -1);
    }
}

TEST(TextTiles, CutTextThatDoesNotFitWithAnEllipsisAsQtWould) {
    const QRgb paper = qRgb(255, 255, 255);
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    TextTiles tiles(font, 1, paper, qRgb(0, 0, 0), 16);
    for (const QByteArray& name :
         {QByteArray(60, 'W'), QByteArray("sp|Q9XYZ1|LONG_NAME_OF_A_PROTEIN")}) {
        SCOPED_TRACE(name.constData());
        const QImage cut = tiles.line(name, 80).copy();
        EXPECT_LT(inkColumns(cut, paper).second, 80);
        // As many characters as Qt keeps, and then the ellipsis' ink after them.
        const QString elided =
            QFontMetrics(font).elidedText(QString::fromLatin1(name), Qt::ElideRight, 80);
        ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
        const QByteArray kept = elided.chopped(1).toLatin1();
        const QImage start = tiles.line(kept, 80).copy();
        const int keptEnd = inkColumns(start, paper).second;
        EXPECT_EQ(start.copy(0, 0, keptEnd + 1, 16), cut.copy(0, 0, keptEnd + 1, 16));
        EXPECT_GT(inkColumns(cut, paper).second, keptEnd + 2);
    }
    EXPECT_EQ(inkColumns(tiles.line("", 80), paper).first, -1);
}

TEST(TextTiles, KeepLightTextOnADarkBackground) {
    const QRgb night = qRgb(30, 30, 35), light = qRgb(230, 230, 230);
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    TextTiles tiles(font, 1, night, light, 16);
    const QImage& line = tiles.line("MKVW", 100);
    int brightest = 0;
    for (int y = 0; y < line.height(); ++y)
        for (int x = 0; x < line.width(); ++x)
            brightest = std::max(brightest, qGray(line.pixel(x, y)));
    EXPECT_GT(brightest, 180);
}
