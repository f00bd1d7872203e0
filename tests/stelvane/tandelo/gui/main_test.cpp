// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window as built: colour scheme, widgets, actions.
#include "window_support.h"

#include "stelvane/common/widgets/alignmentpane.h"
#include "stelvane/common/widgets/headerold.h"

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>

using namespace window_support;

namespace {

struct Role {
    QPalette::ColorRole role;
    const char* active;
    const char* disabled;
};

QSet<QRgb> colours(const QIcon& icon, QIcon::Mode mode) {
    const QImage image =
        icon.pixmap(QSize(32, 32), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) found.insert(image.pixel(x, y) & 0xffffff);
    return found;
}

}  // namespace

TEST_F(WindowTest, InstallsItsPaletteApplicationWide) {
    const Role roles[] = {
        {QPalette::Window, "#eff1ee", "#eff1ee"},
        {QPalette::WindowText, "#454241", "#8b8d8a"},
        {QPalette::Base, "#ffffff", "#ffffff"},
        {QPalette::AlternateBase, "#eff1ee", "#eff1ee"},
        {QPalette::PlaceholderText, "#655c5d", "#8b8d8a"},
        {QPalette::Text, "#454241", "#8b8d8a"},
        {QPalette::Button, "#eff1ee", "#eff1ee"},
        {QPalette::ButtonText, "#454241", "#abaaa8"},
        {QPalette::Light, "#ffffff", "#ffffff"},
        {QPalette::Midlight, "#e1e0de", "#e1e0de"},
        {QPalette::Mid, "#abaaa8", "#abaaa8"},
        {QPalette::Dark, "#8b8d8a", "#8b8d8a"},
        {QPalette::Shadow, "#655c5d", "#655c5d"},
        {QPalette::Highlight, "#ee4e5f", "#eb9597"},
        {QPalette::HighlightedText, "#ffffff", "#ffffff"},
        {QPalette::ToolTipBase, "#e1e0de", "#00ff00"},
        {QPalette::ToolTipText, "#655c5d", "#00ff00"},
        {QPalette::BrightText, "#00ff00", "#00ff00"},
        {QPalette::Link, "#00ff00", "#00ff00"},
        {QPalette::LinkVisited, "#00ff00", "#00ff00"},
    };
    for (const QPalette& palette : {QGuiApplication::palette(), window->palette()})
        for (const Role& r : roles) {
            EXPECT_EQ(palette.color(QPalette::Active, r.role).name(), QString(r.active)) << r.role;
            EXPECT_EQ(palette.color(QPalette::Inactive, r.role).name(), QString(r.active))
                << r.role;
            EXPECT_EQ(palette.color(QPalette::Disabled, r.role).name(), QString(r.disabled))
                << r.role;
        }
}

TEST_F(WindowTest, ColourMapsKeepTheirOrder) {
    using widgets::ColorMap;
    ASSERT_EQ(window->colormap.size(), 2);
    EXPECT_EQ(window->colormap[0].first, QIcon::Normal);
    EXPECT_EQ(window->colormap[0].second, ColorMap({{"#000", "#454241"}, {"#f00", "#ee4e5f"}}));
    EXPECT_EQ(window->colormap[1].first, QIcon::Disabled);
    EXPECT_EQ(window->colormap[1].second, ColorMap({{"#000", "#abaaa8"}, {"#f00", "#eb6a4a"}}));
    EXPECT_EQ(window->colormap_icon,
              ColorMap({{"#000", "#454241"}, {"#f00", "#ee4e5f"}, {"#f88", "#eb9597"}}));
    EXPECT_EQ(window->colormap_icon_light,
              ColorMap({{"#000", "#8b8d8a"}, {"#ff0000", "#ee4e5f"}, {"#ffa500", "#eb9597"}}));
}

TEST_F(WindowTest, DisabledToolbarIconsAreGrayAndOrange) {
    for (const char* key : {"open", "save", "run", "stop"}) {
        const QIcon icon = window->action[key]->icon();
        const QSet<QRgb> normal = colours(icon, QIcon::Normal);
        const QSet<QRgb> disabled = colours(icon, QIcon::Disabled);
        EXPECT_TRUE(normal.contains(0x454241) && normal.contains(0xee4e5f)) << key;
        EXPECT_TRUE(disabled.contains(0xabaaa8) && disabled.contains(0xeb6a4a)) << key;
        EXPECT_FALSE(disabled.contains(0x454241) || disabled.contains(0xee4e5f)) << key;
    }
}

TEST_F(WindowTest, HeaderStripAndPanesAreLaidOutInOrder) {
    EXPECT_EQ(window->windowTitle(), "Tandelo");
    // 960x540 unless the screen's free area is smaller (as at a scale factor of 2).
    const QSize room = window->screen()->availableGeometry().size();
    EXPECT_EQ(window->size(), QSize(960, 540).boundedTo(room));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->header->description(), "Multiple sequence alignment");
    EXPECT_EQ(window->header->citation()->count('\n'), 1);
    EXPECT_FALSE(window->header->logoTool().isNull());
    EXPECT_FALSE(window->header->logoProject().isNull());

    QStringList strip;
    QLayout* layout = window->subheader->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* item = layout->itemAt(i)->widget())
            strip << (qobject_cast<QLabel*>(item) ? qobject_cast<QLabel*>(item)->text()
                      : qobject_cast<QRadioButton*>(item)
                          ? qobject_cast<QRadioButton*>(item)->text()
                          : item->metaObject()->className());
    EXPECT_EQ(strip, QStringList({"Strategy:", "Auto", "FFT-NS-1", "G-INS-i", "SearchWidget"}));
    EXPECT_EQ(window->radio["auto"]->toolTip(), "Select strategy based on data size");
    EXPECT_EQ(window->radio["fftns1"]->toolTip(),
              "Very fast; recommended for >2,000 sequences; progressive method");
    EXPECT_EQ(window->radio["ginsi"]->toolTip(),
              "Very slow; recommended for <200 sequences with global homology");
    EXPECT_TRUE(window->radio["auto"]->isChecked());
    window->radio["ginsi"]->click();
    EXPECT_FALSE(window->radio["auto"]->isChecked());

    EXPECT_EQ(window->splitter->widget(0), window->pane["input"]);
    EXPECT_EQ(window->splitter->widget(1), window->pane["output"]);
    EXPECT_EQ(window->stack->widget(0), window->outputPane);
    EXPECT_EQ(window->outputPane->text(), window->textOutput);
    EXPECT_EQ(window->stack->widget(1), window->textLogger);
    EXPECT_EQ(window->pane["input"]->labelFoot->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

TEST_F(WindowTest, ActionsCarryTheirTextsShortcutsTipsAndPlaces) {
    struct Expected {
        const char* key;
        const char* text;
        QKeySequence shortcut;
        const char* tip;
    };
    const Expected expected[] = {
        {"open", "&Open", QKeySequence::Open, "Open an existing file"},
        {"save", "&Save", QKeySequence::Save, "Save results"},
        {"run", "&Run", QKeySequence("Ctrl+R"), "Align sequences"},
        {"stop", "&Stop", QKeySequence(), "Cancel alignment"},
        {"find", "&Find", QKeySequence::Find, "Find a sequence or name"},
        {"find_next", "&Find Next", QKeySequence::FindNext, "Find next"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        const QAction* action = window->action[e.key];
        EXPECT_EQ(action->text(), e.text);
        EXPECT_EQ(action->shortcut(), e.shortcut) << e.key;
        EXPECT_EQ(action->statusTip(), e.tip);
    }
    EXPECT_EQ(window->header->toolbar->actions(),
              QList<QAction*>({window->action["open"], window->action["save"],
                               window->action["run"], window->action["stop"]}));
    EXPECT_TRUE(window->actions().contains(window->action["find"]));
    EXPECT_TRUE(window->action["find"]->icon().isNull());
    EXPECT_EQ(window->searchWidget->searchAction(), window->action["find_next"]);
    EXPECT_EQ(Main::get_icon("open.svg").section('/', -3), "icons/svg/open.svg");
}

TEST_F(WindowTest, FindShortcutSelectsTheSearchTextFromAnywhere) {
    window->searchWidget->setText("ACDE");
    QApplication::setActiveWindow(window.get());
    window->textInput->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keySequence(window->textInput, QKeySequence::Find);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->searchWidget->hasFocus(); }));
    EXPECT_EQ(window->searchWidget->selectedText(), "ACDE");
}
