// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/graphics.h"
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPushButton>

#include "support/qtprinters.h"
#include "support/rownames.h"

using namespace stelvane;
using namespace stelvane::widgets;

namespace {

// Checks how SVG text is recoloured and how the result is drawn as pixmaps and icons. The table
// cases run recolor on short strings; further tests load small drawings from the data directory,
// as bytes through loadAndMap, as a VectorPixmap and as a VectorIcon on a button. File bytes read
// directly serve as the reference for an unchanged load, and grabbed images are searched for exact
// colours.
const QString dataDir = QStringLiteral(WIDGETS_TEST_DATA);

QByteArray readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The match is exact, alpha included, so a pixel blended at an edge does not count as the colour.
// Converting first gives the images one pixel format whatever grab returned.
bool containsColor(const QImage& image, const QColor& color) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixelColor(x, y) == color) return true;
    return false;
}

struct RecolorCase {
    const char* name;
    QString source;
    ColorMap colormap;
    QString expected;
};

class RecolorScan : public ::testing::TestWithParam<RecolorCase> {};

}  // namespace

TEST_P(RecolorScan, ScansOnceWithTheFirstMatchingKeyWinning) {
    EXPECT_EQ(recolor(GetParam().source, GetParam().colormap), GetParam().expected);
}

// The first two rows hold the same pairs in opposite order. With "#f0" first, "#f00" becomes "X"
// and the leftover "0" stays, giving "X0"; with "#f00" first the whole text becomes "Y". A value
// put in is not scanned again: "#000" turns into "#f00" and stays so, although "#f00" is a later
// key.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecolorScan,
    ::testing::Values(
        RecolorCase{"FirstKeyWinsOverALongerLaterOne", "#f00", {{"#f0", "X"}, {"#f00", "Y"}}, "X0"},
        RecolorCase{"TheOtherOrder", "#f00", {{"#f00", "Y"}, {"#f0", "X"}}, "Y"},
        RecolorCase{"CaseSensitive", "#F00 #f00", {{"#f00", "R"}}, "#F00 R"},
        RecolorCase{"AValueHoldingItsOwnKey", "a#000b", {{"#000", "#000#000"}}, "a#000#000b"},
        RecolorCase{"AValueHoldingALaterKey", "#000", {{"#000", "#f00"}, {"#f00", "#0f0"}}, "#f00"},
        RecolorCase{"AdjacentKeys", "#000#f00", {{"#000", "A"}, {"#f00", "B"}}, "AB"},
        RecolorCase{
            "NoTokenBoundaries", "fill:#0000ff;stroke:#000", {{"#000", "K"}}, "fill:K0ff;stroke:K"},
        RecolorCase{"TextOutsideAsciiAroundKeys", "é#000→", {{"#000", "K"}}, "éK→"},
        RecolorCase{"AnEmptyMap", "#000 #f00", {}, "#000 #f00"},
        RecolorCase{"NoKeyPresent", "<svg/>", {{"#000", "K"}}, "<svg/>"}),
    RowName());

TEST(Recolor, AnEmptyKeyIsRefused) {
    // The empty key comes second and the source holds neither key's text, so the refusal does not
    // depend on a replacement being made.
    EXPECT_THROW(recolor("abc", {{"#000", "K"}, {"", "X"}}), ValueError);
}

TEST(LoadAndMap, WithoutOrWithAnEmptyMapTheBytesPassUnchanged) {
    const QString path = dataDir + "/quadrant.svg";
    EXPECT_EQ(VectorPixmap::loadAndMap(path), readFile(path));
    EXPECT_EQ(VectorPixmap::loadAndMap(path, {}), readFile(path));
    // The map names one of the two fills, so "#000" is gone afterwards while "#f00" is still there
    // as written.
    const QByteArray mapped = VectorPixmap::loadAndMap(path, {{"#000", "#123456"}});
    EXPECT_TRUE(mapped.contains("fill=\"#123456\""));
    EXPECT_FALSE(mapped.contains("#000"));
    EXPECT_TRUE(mapped.contains("fill=\"#f00\""));
}

TEST(LoadAndMap, AMissingFileNamesTheFileAsGiven) {
    for (const QString name : {"no/such/icon.svg", "../missing.svg", ""}) {
        try {
            VectorPixmap::loadAndMap(name);
            // Reached only if loadAndMap returned. ADD_FAILURE does not leave the test, so the
            // remaining names are still tried.
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const FileError& e) {
            EXPECT_EQ(e.message(), "Vector resource not found: " + name);
        }
    }
    EXPECT_THROW(VectorPixmap("no/such/icon.svg"), FileError);
}

TEST(LoadAndMap, BytesThatAreNotUtf8AreRefused) {
    EXPECT_THROW(VectorPixmap::loadAndMap(dataDir + "/not-utf8.svg"), ValueError);
    EXPECT_THROW(VectorPixmap(dataDir + "/not-utf8.svg"), ValueError);
}

TEST(VectorPixmapTest, AGivenSizeScalesTheWholeDrawingOverATransparentGround) {
    const VectorPixmap own(dataDir + "/quadrant.svg");
    EXPECT_EQ(own.size(), QSize(32, 32));

    // Half the drawing's own 32 by 32, so each quarter covers 8 by 8 pixels and the points below
    // fall one in each. Had the drawing been cropped instead of scaled, its red top-left quarter
    // would fill the whole image and (12, 12) would be red.
    const VectorPixmap small(dataDir + "/quadrant.svg", QSize(16, 16), {{"#000", "#123456"}});
    ASSERT_EQ(small.size(), QSize(16, 16));
    const QImage image = small.toImage();
    EXPECT_EQ(image.pixelColor(12, 12), QColor("#123456"));  // bottom-right quarter, recoloured
    EXPECT_EQ(image.pixelColor(3, 3), QColor("#ff0000"));    // top-left quarter, not in the map
    EXPECT_EQ(image.pixelColor(12, 3).alpha(), 0);
    EXPECT_EQ(image.pixelColor(3, 12).alpha(), 0);
}

TEST(VectorIconTest, ADisabledButtonShowsTheDisabledPixmap) {
    const QColor normal("#454241"), disabled("#abaaa8");
    // The map values come from the same QColor objects the checks search for, so the two cannot
    // drift apart.
    const VectorIcon icon(dataDir + "/solid.svg", {{QIcon::Normal, {{"#000", normal.name()}}},
                                                   {QIcon::Disabled, {{"#000", disabled.name()}}}});
    QPushButton button(icon, QString());
    button.setIconSize(QSize(16, 16));
    button.resize(40, 40);

    const QImage enabledLook = button.grab().toImage();
    EXPECT_TRUE(containsColor(enabledLook, normal));
    // The presence of one colour is not enough: the absence of the other shows that the icon was
    // switched and not drawn with both.
    EXPECT_FALSE(containsColor(enabledLook, disabled));

    button.setEnabled(false);
    const QImage disabledLook = button.grab().toImage();
    EXPECT_TRUE(containsColor(disabledLook, disabled));
    EXPECT_FALSE(containsColor(disabledLook, normal));
}

TEST(VectorIconTest, AMissingFileFailsTheWholeIcon) {
    // The error leaves the constructor, so no icon with a silently empty mode comes into being.
    EXPECT_THROW(VectorIcon("missing.svg", {{QIcon::Normal, {}}}), FileError);
}
