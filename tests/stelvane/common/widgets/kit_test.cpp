// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/layouts.h"
#include "stelvane/common/widgets/scalingimage.h"
#include "stelvane/common/widgets/searchwidget.h"
#include "stelvane/common/widgets/texteditlogger.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include "support/qtprinters.h"

namespace {

// Checks the kit's small widgets: the line separator, the image that scales to its height, the
// search field, and the class names that style sheets see. The image tests compare against pixmaps
// of known size whose pixels vary with position, so a wrongly made copy shows. Polishing, layout
// and focus arrive through the event loop, so tests wait for them before checking what follows.
// The palette belongs to the whole application, and the test that changes it puts it back.
QPixmap solid(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A gradient, so that a copy scaled from a smaller copy differs from one
    // scaled from the source.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(x % 256, y % 256, 128));
    return QPixmap::fromImage(image);
}

}  // namespace

TEST(Kit, EveryClassIsKnownToStyleSheetsByItsOwnName) {
    // The widgets have no parent, so the smart pointers own them. The names below must stay in the
    // same order, since the two lists are compared by index.
    std::vector<std::unique_ptr<QWidget>> widgets;
    widgets.emplace_back(new VLineSeparator);
    widgets.emplace_back(new ScalingImage);
    widgets.emplace_back(new TextEditLogger);
    widgets.emplace_back(new SearchWidget);
    const QStringList names = {"VLineSeparator", "ScalingImage", "TextEditLogger", "SearchWidget"};
    // A class without its own Q_OBJECT would report the name of its base here, and a style sheet
    // rule for its own name would not match it.
    for (size_t i = 0; i < widgets.size(); ++i)
        EXPECT_STREQ(widgets[i]->metaObject()->className(), qPrintable(names[i]));
}

TEST(Kit, ASeparatorHasItsFixedThickness) {
    EXPECT_EQ(VLineSeparator().maximumWidth(), 2);
    EXPECT_EQ(VLineSeparator(5).minimumWidth(), 5);
    EXPECT_EQ(VLineSeparator(5).maximumWidth(), 5);
    EXPECT_EQ(VLineSeparator().frameShape(), QFrame::VLine);
}

TEST(Kit, ASeparatorIsDrawnInTheApplicationPalettesMid) {
    // As the window does: the palette is installed before any widget is built.
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    palette.setColor(QPalette::Mid, QColor("#123456"));
    QApplication::setPalette(palette);
    VLineSeparator vertical;
    vertical.resize(2, 30);
    // The line is 2 pixels wide and 30 high, so (1, 15) is its second column at half height.
    EXPECT_EQ(vertical.grab().toImage().pixelColor(1, 15), QColor("#123456"));
    QApplication::setPalette(before);
}

TEST(ScalingImageTest, HintsOneByOneUntilPolishedThenFollowsItsHeight) {
    const QPixmap logo = solid(200, 100);
    ScalingImage image(logo);
    EXPECT_EQ(image.logo().toImage(), logo.toImage());
    image.resize(300, 40);
    image.show();
    EXPECT_EQ(image.sizeHint(), QSize(1, 1));  // the polish request has not arrived yet
    // The picture is scaled before the hint follows: 200 by 100 fitted into 300 by 40 is limited
    // by the height, which gives 80 by 40.
    EXPECT_EQ(image.pixmap().size(), QSize(80, 40));

    ASSERT_TRUE(QTest::qWaitFor([&] { return image.sizeHint() != QSize(1, 1); }));
    EXPECT_EQ(image.sizeHint(), QSize(80, 40));
    EXPECT_EQ(image.minimumSizeHint(), QSize(1, 1));

    // Always scaled from the source, never from the previous copy.
    image.resize(300, 10);
    // At a height of 10 the picture was only 20 by 10. Enlarging that copy would give a blurred 80
    // by 40, unlike the one scaled straight from the source that it is compared with.
    image.resize(300, 40);
    EXPECT_EQ(image.pixmap().toImage(),
              logo.scaled(80, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage());
}

TEST(ScalingImageTest, WithoutALogoItHintsOneByOneAndShowsNothing) {
    ScalingImage image;
    image.resize(300, 40);
    image.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return image.isVisible(); }));
    // Lets the pending polish request through, so the 1 by 1 hint checked below is not merely the
    // one from before polishing.
    QCoreApplication::processEvents();
    image.resize(300, 60);
    EXPECT_EQ(image.sizeHint(), QSize(1, 1));
    EXPECT_TRUE(image.pixmap().isNull());

    // A logo that failed to load is taken without failing and shows nothing.
    image.setLogo(solid(20, 10));
    // A real logo was set just before, so the null one has something to clear.
    image.setLogo(QPixmap());
    EXPECT_EQ(image.sizeHint(), QSize(1, 1));
    EXPECT_TRUE(image.pixmap().isNull());
}

TEST(ScalingImageTest, InALayoutTheWidthFollowsTheGivenHeight) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // With no margins the image gets the full window height of 50, so its 200 by 100 source is
    // halved to a width of 100. The stretch takes the rest of the 400.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* image = new ScalingImage(solid(200, 100));
    layout->addWidget(image);
    layout->addStretch();
    window.resize(400, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->width() == 100; }));
    EXPECT_EQ(image->pixmap().size(), QSize(100, 50));
}

TEST(SearchWidgetTest, ReturnTriggersTheBoundActionOncePerPress) {
    SearchWidget search;
    EXPECT_EQ(search.placeholderText(), "Search");
    QAction first, second;
    QSignalSpy firstSpy(&first, &QAction::triggered), secondSpy(&second, &QAction::triggered);
    search.setSearchAction(&first);
    EXPECT_TRUE(search.actions().contains(&first));
    QTest::keyClick(&search, Qt::Key_Return);
    QTest::keyClick(&search, Qt::Key_Return);
    EXPECT_EQ(firstSpy.count(), 2);

    // Binding another action replaces the first one.
    search.setSearchAction(&second);
    QTest::keyClick(&search, Qt::Key_Return);
    // The count stays at 2, so the return key no longer reaches the first action.
    EXPECT_EQ(firstSpy.count(), 2);
    EXPECT_EQ(secondSpy.count(), 1);
    EXPECT_FALSE(search.actions().contains(&first));
}

TEST(SearchWidgetTest, ClickingIntoTheFieldSelectsTheWholeText) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    auto* search = new SearchWidget("alignment");
    layout->addWidget(other);
    layout->addWidget(search);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus goes elsewhere first, so the click really brings it into the search field. This
    // needs an active window, hence the wait above.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));

    QTest::mouseClick(search, Qt::LeftButton, {},
                      QPoint(search->width() / 2, search->height() / 2));
    ASSERT_TRUE(search->hasFocus());
    // Waited for, not checked at once, as the selection need not be made within the click event
    // itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->selectedText() == "alignment"; }));
}
