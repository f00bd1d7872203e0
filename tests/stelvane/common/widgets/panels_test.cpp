// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/dialogs.h"
#include "stelvane/common/widgets/scalingimage.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <memory>

#include "support/qtprinters.h"
#include "support/rownames.h"

namespace {

// Checks the dialog pieces for their class names, for the colours their style sheets paint, and
// for how their attributes relate to their labels. The colour test installs a palette of its own,
// samples pixels from grabbed widgets and puts the old palette back. The attribute tests start
// from fresh panels and headers, whose attributes have no value while the labels hold placeholder
// text, then write and read both sides. The header test gets its logos as plain one-colour
// pixmaps.
QPixmap solid(int width, int height, QColor color) {
    QPixmap pixmap(width, height);
    pixmap.fill(color);
    return pixmap;
}

TEST(DialogKit, EveryClassIsKnownToStyleSheetsByItsOwnName) {
    QWidget parent;
    // The parent owns these widgets and deletes them at the end of the test, so the plain pointers
    // need no cleanup.
    const std::pair<QWidget*, const char*> widgets[] = {
        {new ToolDialog(&parent), "ToolDialog"},
        {new Header(&parent), "Header"},
        {new Subheader(&parent), "Subheader"},
        {new Panel(&parent), "Panel"},
    };
    for (const auto& [widget, name] : widgets)
        EXPECT_STREQ(widget->metaObject()->className(), name);
}

// The colours the style sheets take from the palette, under the window's scheme.
TEST(DialogKit, StyleSheetsPaintWithThePaletteRolesTheyName) {
    const QPalette saved = QApplication::palette();
    QPalette scheme = saved;
    const std::pair<QPalette::ColorRole, const char*> roles[] = {
        {QPalette::Window, "#eff1ee"},   {QPalette::Light, "#ffffff"},
        {QPalette::Midlight, "#e1e0de"}, {QPalette::Mid, "#abaaa8"},
        {QPalette::Dark, "#8b8d8a"},     {QPalette::Shadow, "#655c5d"},
    };
    // setColor without a group sets the role for Active, Inactive and Disabled alike, so the
    // result does not depend on whether a probed window becomes active.
    for (const auto& [role, color] : roles) scheme.setColor(role, QColor(color));
    QApplication::setPalette(scheme);

    // Resizes before showing, so the pixel positions used below refer to a known size.
    const auto probe = [](QWidget* widget, QSize size) {
        widget->resize(size);
        widget->show();
        return widget->grab().toImage();
    };
    // name() gives "#rrggbb" for both sides of a comparison, so a failure prints readable colours
    // and alpha plays no part.
    const auto color = [&](QPalette::ColorRole role) { return scheme.color(role).name(); };

    Header header;
    const QImage bar = probe(&header, {800, 80});
    EXPECT_EQ(bar.pixelColor(600, 40).name(), color(QPalette::Light));
    EXPECT_EQ(bar.pixelColor(600, 1).name(), color(QPalette::Mid));  // 2 px line on top
    // Row 79 is the last of the 80, so this samples the bottom edge, while row 40 above is the
    // middle of the ground.
    EXPECT_EQ(bar.pixelColor(600, 79).name(), color(QPalette::Dark));

    Subheader subheader;
    const QImage strip = probe(&subheader, {200, 30});
    EXPECT_EQ(strip.pixelColor(100, 15).name(), color(QPalette::Midlight));
    EXPECT_EQ(strip.pixelColor(100, 0).name(), color(QPalette::Mid));
    EXPECT_EQ(strip.pixelColor(100, 29).name(), color(QPalette::Mid));

    QWidget ground;
    auto* panel = new Panel(&ground);
    panel->resize(300, 200);
    ground.resize(300, 200);
    const QImage pane = probe(&ground, {300, 200});
    // Read after the grab, when the panel has been shown and laid out; earlier the labels would
    // not have their final places. The panel lies at the origin of its ground, so these rectangles
    // serve as positions in the image.
    const QRect title = panel->labelTitle->geometry();
    const QRect foot = panel->labelFoot->geometry();
    EXPECT_EQ(pane.pixelColor(title.right() - 8, title.center().y()).name(),
              color(QPalette::Shadow));
    // The footer's first column is the panel's border line, and four pixels further in its
    // background shows.
    EXPECT_EQ(pane.pixelColor(foot.left(), foot.center().y()).name(), color(QPalette::Mid));
    EXPECT_EQ(pane.pixelColor(foot.left() + 4, foot.center().y()).name(), color(QPalette::Window));

    // A failed EXPECT does not leave the test, so this line is still reached and later tests find
    // the palette they expect.
    QApplication::setPalette(saved);
}

TEST(Panel, AttributesReadWhatWasWrittenWhateverTheLabelsShow) {
    QWidget parent;
    // Declared after its parent, so it is destroyed first and takes itself off the parent's list
    // of children; the other order would delete it twice.
    Panel panel(&parent);
    EXPECT_EQ(panel.title(), std::nullopt);
    EXPECT_EQ(panel.footer(), std::nullopt);
    EXPECT_EQ(panel.flag(), std::nullopt);
    EXPECT_EQ(panel.flagTip(), std::nullopt);
    EXPECT_EQ(panel.labelTitle->text(), "TITLE GO HERE");
    EXPECT_EQ(panel.labelFoot->text(), "FOOTER");
    EXPECT_FALSE(panel.labelFoot->isHidden());
    EXPECT_TRUE(panel.labelFlag->isHidden());

    panel.setTitle("‣ Input");
    panel.setFooter("-");
    panel.labelFoot->setText("Waiting for sequences.");  // as the window writes it directly
    EXPECT_EQ(panel.labelTitle->text(), "‣ Input");
    EXPECT_EQ(panel.title(), "‣ Input");
    // The text written straight into the label did not change the attribute, which still holds
    // what setFooter was given.
    EXPECT_EQ(panel.footer(), "-");
}

struct FooterRow {
    const char* name;
    std::optional<QString> footer;
    bool shown;
    QString text;
};

class PanelFooter : public ::testing::TestWithParam<FooterRow> {};

// From a shown footer, as a new panel has.
TEST_P(PanelFooter, ShowsOnlyForText) {
    const FooterRow& c = GetParam();
    QWidget parent;
    Panel panel(&parent);
    panel.setFooter(c.footer);
    // isHidden tells whether the label itself was hidden. isVisible would be false in every row,
    // because the parent is never shown.
    EXPECT_EQ(!panel.labelFoot->isHidden(), c.shown);
    EXPECT_EQ(panel.labelFoot->text(), c.text);
    EXPECT_EQ(panel.footer(), c.footer);
}

// Empty text and no value look the same, a hidden label without text, but footer() still tells
// them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelFooter,
    ::testing::Values(FooterRow{"ADash", "-", true, "-"}, FooterRow{"EmptyText", "", false, ""},
                      FooterRow{"NoValue", std::nullopt, false, ""},
                      FooterRow{"AnyText", "12 sequences", true, "12 sequences"}),
    RowName());

TEST(Panel, FlagShowsForAnyTextEvenEmptyAndHidesOnlyForNoValue) {
    QWidget parent;
    Panel panel(&parent);
    panel.setFlag("");
    EXPECT_FALSE(panel.labelFlag->isHidden());
    EXPECT_EQ(panel.labelFlag->text(), "");

    panel.setFlag("EDITED");
    panel.setFlagTip("The input changed");
    EXPECT_FALSE(panel.labelFlag->isHidden());
    EXPECT_EQ(panel.labelFlag->toolTip(), "The input changed");

    // Without a value the label is hidden and not emptied, so it keeps "EDITED" while flag() has
    // no value. The tip behaves differently: clearing it empties the label's tool tip.
    panel.setFlag(std::nullopt);
    panel.setFlagTip(std::nullopt);
    EXPECT_TRUE(panel.labelFlag->isHidden());
    EXPECT_EQ(panel.labelFlag->text(), "EDITED") << "hiding keeps the text";
    EXPECT_EQ(panel.labelFlag->toolTip(), "");
    EXPECT_EQ(panel.flag(), std::nullopt);
    EXPECT_EQ(panel.flagTip(), std::nullopt);
}

TEST(Header, AttributesReadWhatWasWritten) {
    Header header;
    EXPECT_EQ(header.description(), std::nullopt);
    EXPECT_EQ(header.citation(), std::nullopt);
    EXPECT_EQ(header.labelDescription->text(), "DESCRIPTION");
    EXPECT_EQ(header.labelCitation->text(), "CITATION");
    EXPECT_TRUE(header.logoTool().isNull());
    EXPECT_TRUE(header.logoProject().isNull());
    EXPECT_TRUE(header.toolbar->actions().isEmpty());

    header.setDescription("Multiple sequence alignment");
    header.setCitation("Engine by one author\nInterface by another");
    // Width and height differ, so forcing the logo into a square or swapping its sides would show
    // in the size check.
    const QPixmap tool = solid(48, 40, Qt::red);
    const QPixmap project = solid(200, 100, Qt::blue);
    header.setLogoTool(tool);
    header.setLogoProject(project);

    EXPECT_EQ(header.labelDescription->text(), "Multiple sequence alignment");
    EXPECT_EQ(header.citation(), "Engine by one author\nInterface by another");
    // Equal cache keys mean that both pixmaps share the same data, so the header hands back the
    // very logo it was given and not a scaled copy.
    EXPECT_EQ(header.logoTool().cacheKey(), tool.cacheKey());
    EXPECT_EQ(header.labelLogoTool->pixmap().size(), QSize(48, 40)) << "at its own size";
    EXPECT_EQ(header.logoProject().cacheKey(), project.cacheKey());
}

}  // namespace
