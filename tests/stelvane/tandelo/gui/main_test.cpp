// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window as built: colour scheme, widgets, commands.
#include "window_support.h"

#include "stelvane/alignment/alignmentmodel.h"
#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/widgets/actionhints.h"
#include "stelvane/common/widgets/header.h"
#include "stelvane/common/widgets/recentfiles.h"
#include "stelvane/tandelo/gui/skin.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

using namespace window_support;

namespace {

// One palette role and the colour names expected for it. The active name is checked for the Active
// and Inactive groups, the disabled one for the Disabled group.
struct Role {
    QPalette::ColorRole role;
    const char* active;
    const char* disabled;
};

// Gathers the distinct colours an icon shows in one mode, from its fully opaque pixels. Edges
// blended into the transparent ground have an alpha below 255 and are left out, and the alpha byte
// is masked off so that callers compare with plain 0xRRGGBB values. Blends of two opaque colours
// still get in, so callers ask whether a colour is contained rather than compare whole sets.
QSet<QRgb> colours(const QIcon& icon, QIcon::Mode mode) {
    // The pixmap may come back in another size than the one asked for, as on a high-density
    // screen, so the loops below go by the image's own width and height.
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
    // Where the columns differ, the role must change when a widget is disabled: Text goes from
    // #454241 to #8b8d8a, while ButtonText goes to the paler #abaaa8.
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
    // The application's palette reaches dialogs and menus, the window's is what its own widgets
    // inherit. Checking both catches a palette set on the window alone as well as one overridden
    // there.
    for (const QPalette& palette : {QGuiApplication::palette(), window->palette()})
        for (const Role& r : roles) {
            EXPECT_EQ(palette.color(QPalette::Active, r.role).name(), QString(r.active)) << r.role;
            // Inactive shares the active column, so the window must not change its colours when it
            // loses the focus.
            EXPECT_EQ(palette.color(QPalette::Inactive, r.role).name(), QString(r.active))
                << r.role;
            EXPECT_EQ(palette.color(QPalette::Disabled, r.role).name(), QString(r.disabled))
                << r.role;
        }
}

TEST_F(WindowTest, ColourMapsKeepTheirOrder) {
    using widgets::ColorMap;
    // Asserted, since the checks below index entries 0 and 1. Normal has to come first and
    // Disabled second.
    ASSERT_EQ(colourMaps().toolbar.size(), 2);
    EXPECT_EQ(colourMaps().toolbar[0].first, QIcon::Normal);
    EXPECT_EQ(colourMaps().toolbar[0].second, ColorMap({{"#000", "#454241"}, {"#f00", "#ee4e5f"}}));
    EXPECT_EQ(colourMaps().toolbar[1].first, QIcon::Disabled);
    // The same two source colours as in the normal map, sent to other targets: black becomes gray
    // and red becomes orange. The next test looks for these targets in the drawn icons.
    EXPECT_EQ(colourMaps().toolbar[1].second, ColorMap({{"#000", "#abaaa8"}, {"#f00", "#eb6a4a"}}));
    EXPECT_EQ(colourMaps().icon,
              ColorMap({{"#000", "#454241"}, {"#f00", "#ee4e5f"}, {"#f88", "#eb9597"}}));
    EXPECT_EQ(colourMaps().iconLight,
              ColorMap({{"#000", "#8b8d8a"}, {"#ff0000", "#ee4e5f"}, {"#ffa500", "#eb9597"}}));
}

// Checks the toolbar map where it takes effect, in the pixels. Without a disabled pixmap of its
// own, an icon would get one that Qt derives from the normal one, and the orange would be missing.
TEST_F(WindowTest, DisabledToolbarIconsAreGrayAndOrange) {
    for (QAction* item : {probe().commands().open, probe().commands().save, probe().commands().run,
                          probe().commands().stop}) {
        const QString key = item->objectName();
        const QIcon icon = item->icon();
        const QSet<QRgb> normal = colours(icon, QIcon::Normal);
        const QSet<QRgb> disabled = colours(icon, QIcon::Disabled);
        // Both colours are required, so an icon drawn without its red part fails here too.
        EXPECT_TRUE(normal.contains(0x454241) && normal.contains(0xee4e5f)) << key;
        EXPECT_TRUE(disabled.contains(0xabaaa8) && disabled.contains(0xeb6a4a)) << key;
        // The disabled colours must replace the normal ones: a single opaque pixel left in #454241
        // or #ee4e5f fails the icon.
        EXPECT_FALSE(disabled.contains(0x454241) || disabled.contains(0xee4e5f)) << key;
    }
}

TEST_F(WindowTest, HeaderStripAndPanesAreLaidOutInOrder) {
    EXPECT_EQ(window->windowTitle(), "Tandelo");
    // 960x540 unless the screen's free area is smaller (as at a scale factor of 2).
    const QSize room = window->screen()->availableGeometry().size();
    // boundedTo takes the smaller value for width and height separately: a free area of 1366x500
    // gives 960x500.
    EXPECT_EQ(window->size(), QSize(960, 540).boundedTo(room));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(probe().header()->description(), "Multiple sequence alignment");
    // One line break, so the citation takes exactly two lines.
    EXPECT_EQ(probe().header()->citation()->count('\n'), 1);
    EXPECT_FALSE(probe().header()->logoTool().isNull());
    EXPECT_FALSE(probe().header()->logoProject().isNull());

    QStringList strip;
    QLayout* layout = probe().subheader()->layout();
    // Reads the strip in layout order. Spacers have no widget and are skipped; labels and radio
    // buttons are noted by their text, other widgets by their class name, which is how the method
    // button and the search field show up in the list.
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* item = layout->itemAt(i)->widget())
            strip << (qobject_cast<QLabel*>(item) ? qobject_cast<QLabel*>(item)->text()
                      : qobject_cast<QRadioButton*>(item)
                          ? qobject_cast<QRadioButton*>(item)->text()
                          : item->metaObject()->className());
    EXPECT_EQ(strip, QStringList({"Strategy:", "Auto", "FFT-NS-1", "G-INS-i",
                                  "stelvane::tandelo::MethodButton", "SearchWidget"}));
    EXPECT_EQ(probe().radio("auto")->toolTip(), "Select strategy based on data size");
    EXPECT_EQ(probe().radio("fftns1")->toolTip(),
              "Very fast; recommended for >2,000 sequences; progressive method");
    EXPECT_EQ(probe().radio("ginsi")->toolTip(),
              "Very slow; recommended for <200 sequences with global homology");
    EXPECT_TRUE(probe().radio("auto")->isChecked());
    // Choosing another strategy must release the first: the buttons exclude one another. The
    // default has to be checked before this click, which changes it.
    probe().radio("ginsi")->click();
    EXPECT_FALSE(probe().radio("auto")->isChecked());

    // A splitter numbers its widgets in the order they are laid out, so the input comes before the
    // output.
    EXPECT_EQ(probe().splitter()->widget(0), probe().panel(Pane::Input));
    EXPECT_EQ(probe().splitter()->widget(1), probe().panel(Pane::Output));
    // The stack holds two pages: the pane with the results at 0 and the log at 1. The pointers are
    // compared, so the pane must show the very text widget that other tests read as the text
    // output.
    EXPECT_EQ(probe().stack()->widget(0), probe().outputPane());
    EXPECT_EQ(probe().outputPane()->text(), probe().textOutput());
    EXPECT_EQ(probe().stack()->widget(1), probe().textLogger());
    // The alignment value also carries vertical flags, so it is masked down to its horizontal part
    // first.
    EXPECT_EQ(probe().panel(Pane::Input)->labelFoot->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

TEST_F(WindowTest, ActionsCarryTheirTextsShortcutsTipsAndPlaces) {
    struct Expected {
        // A pointer to member, so that one loop can fetch a different action for each row of the
        // table.
        QAction* Main::Actions::*slot;
        const char* key;
        const char* text;
        QKeySequence shortcut;
        const char* tip;
        const char* toolTip;
    };
    // Standard keys such as QKeySequence::Open are resolved by the platform, while the tool tips
    // spell the keys out, so the table holds where Open is Ctrl+O and Find Next is F3. Stop has no
    // shortcut, and its tip is the bare name without brackets.
    const Expected expected[] = {
        {&Main::Actions::open, "open", "&Open", QKeySequence::Open, "Open an existing file",
         "Open (Ctrl+O)"},
        {&Main::Actions::save, "save", "&Save", QKeySequence::Save, "Save results",
         "Save (Ctrl+S)"},
        {&Main::Actions::run, "run", "&Run", QKeySequence("Ctrl+R"), "Align sequences",
         "Run (Ctrl+R)"},
        {&Main::Actions::stop, "stop", "&Stop", QKeySequence(), "Cancel alignment", "Stop"},
        {&Main::Actions::find, "find", "&Find", QKeySequence::Find, "Find a sequence or name",
         "Find (Ctrl+F)"},
        {&Main::Actions::findNext, "find_next", "&Find Next", QKeySequence::FindNext, "Find next",
         "Find Next (F3)"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        const QAction* action = probe().commands().*e.slot;
        EXPECT_EQ(action->objectName(), e.key);
        EXPECT_EQ(action->text(), e.text);
        EXPECT_EQ(action->shortcut(), e.shortcut) << e.key;
        EXPECT_EQ(action->statusTip(), e.tip);
        EXPECT_EQ(action->toolTip(), e.toolTip);
    }
    // The buttons show the tips that name the shortcuts.
    for (QAction* item : {probe().commands().open, probe().commands().run})
        EXPECT_EQ(probe().header()->toolbar->widgetForAction(item)->toolTip(), item->toolTip());
    EXPECT_EQ(probe().searchWidget()->toolTip(), "Find (Ctrl+F)");
    // Compares the whole list, so order matters and an extra button fails. The menu's own action
    // stands last, after the four commands.
    EXPECT_EQ(
        probe().header()->toolbar->actions(),
        QList<QAction*>({probe().commands().open, probe().commands().save, probe().commands().run,
                         probe().commands().stop, probe().menu()->menuAction()}));
    // Find has no toolbar button. A shortcut works through the widgets its action was added to, so
    // the window itself has to hold this action.
    EXPECT_TRUE(window->actions().contains(probe().commands().find));
    EXPECT_TRUE(probe().commands().find->icon().isNull());
    // The search field and the menu share one action, so enabling or disabling it acts on both.
    EXPECT_EQ(probe().searchWidget()->searchAction(), probe().commands().findNext);
    // section with -3 keeps the last three parts of the path, so the folder the icons are
    // installed under does not matter.
    EXPECT_EQ(Main::get_icon("open.svg").section('/', -3), "icons/svg/open.svg");
}

TEST_F(WindowTest, FindShortcutSelectsTheSearchTextFromAnywhere) {
    // Text has to be there beforehand: with an empty field, nothing could show that the shortcut
    // selects it.
    probe().searchWidget()->setText("ACDE");
    QApplication::setActiveWindow(window.get());
    // The focus starts in the input editor, so the shortcut has to work from a widget other than
    // the search field.
    probe().textInput()->setFocus();
    // hasFocus is true only in the active window, so the test stops here if the window was not
    // activated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keySequence(probe().textInput(), QKeySequence::Find);
    EXPECT_TRUE(QTest::qWaitFor([this] { return probe().searchWidget()->hasFocus(); }));
    EXPECT_EQ(probe().searchWidget()->selectedText(), "ACDE");
}

TEST_F(WindowTest, TheMenuListsEveryActionWithItsShortcutAndTheLineShowsStatusTips) {
    const auto* button = qobject_cast<QToolButton*>(
        probe().header()->toolbar->widgetForAction(probe().menu()->menuAction()));
    ASSERT_TRUE(button);
    // InstantPopup opens the menu at the press, without the delay of the other modes.
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(button->text(), "Menu");
    // Writes a menu as a list of strings, one for each entry: text, a space, then the shortcut. An
    // entry without a shortcut keeps the trailing space, as in "&Stop ", and a separator becomes
    // "-" whether it has a title or not.
    const auto entriesOf = [](const QMenu* menu) {
        QStringList entries;
        for (const QAction* entry : menu->actions())
            entries << (entry->isSeparator()
                            ? "-"
                            : entry->text() + " " +
                                  entry->shortcut().toString(QKeySequence::NativeText));
        return entries;
    };
    // "View" opens a section: a separator with a title.
    EXPECT_EQ(entriesOf(probe().menu()), QStringList({"&Open Ctrl+O",
                                                      "Open &Recent ",
                                                      "&Save Ctrl+S",
                                                      "-",
                                                      "&Run Ctrl+R",
                                                      "&Stop ",
                                                      "-",
                                                      "&Find Ctrl+F",
                                                      "&Find Next F3",
                                                      "-",
                                                      "&Edit alignment ",
                                                      "-",
                                                      "Alignment view ",
                                                      "Zoom &In Ctrl++",
                                                      "Zoom &Out Ctrl+-",
                                                      "&Reset Zoom Ctrl+0",
                                                      "&Export Image... ",
                                                      "Export &Visible Part... ",
                                                      "-",
                                                      "&Help F1",
                                                      "&About Tandelo ",
                                                      "-",
                                                      "&Quit Ctrl+Q"}));
    // The list above shows a titled section as a plain "-", so the title is read from the entry
    // itself: number 11 counting from 0, the fourth "-".
    EXPECT_EQ(probe().menu()->actions().at(11)->text(), "View");
    // The same actions, so that each entry is enabled and shown as its button is.
    EXPECT_EQ(probe().menu()->actions().at(0), probe().commands().open);
    EXPECT_EQ(probe().menu()->actions().at(1)->menu(), probe().recentFiles());
    EXPECT_EQ(probe().menu()->actions().at(12), probe().outputPane()->toggleAction());
    // The submenu hangs on entry 10, "&Edit alignment "; the list above shows its title alone.
    EXPECT_EQ(entriesOf(probe().menu()->actions().at(10)->menu()),
              QStringList({"&Undo Ctrl+Z",
                           "&Redo Ctrl+Shift+Z",
                           "-",
                           "&Insert gap Space",
                           "&Delete Del",
                           "Slide &left Ctrl+Left",
                           "Slide &right Ctrl+Right",
                           "-",
                           "Move rows &up Alt+Up",
                           "Move rows do&wn Alt+Down",
                           "Sort rows by &name ",
                           "Sort rows by &length ",
                           "Sort rows by &identity ",
                           "Rena&me row F2",
                           "-",
                           "Remove all &gaps from rows ",
                           "Reverse &complement rows ",
                           "Delete gap-only c&olumns ",
                           "Delete ga&ppy columns... ",
                           "&Paste rows Ctrl+V"}));

    // Hovering a button says what it does on the line under the panes.
    EXPECT_EQ(window->layout()->itemAt(window->layout()->count() - 1)->widget(),
              probe().statusLine());
    QWidget* run = probe().header()->toolbar->widgetForAction(probe().commands().run);
    QTest::mouseMove(run);
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return probe().statusLine()->text() == "Align sequences"; }));
    // Leaving the button must clear the line again, or the tip would go on describing a button the
    // mouse is no longer on.
    QTest::mouseMove(probe().splitter());
    EXPECT_TRUE(QTest::qWaitFor([this] { return probe().statusLine()->text().isEmpty(); }));
}

namespace {

// The relative luminance of a colour: 0 for black, 1 for white. The weights add up to 1, with
// green counting most and blue least.
double luminance(QColor colour) {
    const auto linear = [](double c) {
        // Undoes the sRGB curve for one channel between 0 and 1. Dark values lie on its straight
        // part, the others on the power part: 0.5 becomes about 0.21.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// How the handle stands out from its track: the contrast ratio of their
// colours, with the handle at the top (the view scrolled to its start).
double handleContrast(QScrollBar* bar) {
    const QImage image = bar->grab().toImage();
    const int x = image.width() / 2;
    // Two samples on the middle line of the bar: one near the top, one 4 pixels from the bottom. A
    // bar 400 pixels high is read at 16 and 396, which hits handle and track only while the handle
    // is short and at the top.
    const QColor handle = image.pixelColor(x, image.height() / 40 + 6);
    const QColor track = image.pixelColor(x, image.height() - 4);
    const double a = luminance(handle), b = luminance(track);
    // The lighter colour goes on top, so the result does not depend on which part is lighter. It
    // runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white; the 0.05 also keeps
    // the divisor above zero.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

TEST_F(WindowTest, ScrollBarHandlesStandOutFromTheirTracksInBothPanes) {
    QByteArray fasta;
    // 400 records of two lines make 800 lines, long enough for both views to scroll over many
    // pages.
    for (int s = 0; s < 400; ++s)
        fasta += ">s" + QByteArray::number(s) + "\n" + QByteArray(80, 'A') + "\n";
    openFile(writeFile("long.fa", fasta));
    // The editor is filled in steps, and its scroll range keeps growing until the last one, so the
    // bar is measured afterwards.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !probe().textInput()->filling(); }, 60000));
    // The model is handed straight to the pane, so the alignment view can be checked without a
    // run.
    probe().outputPane()->setModel(AlignmentModel::fromBytes(fasta));
    ASSERT_TRUE(probe().outputPane()->showsAlignment());
    drainEvents();
    for (QAbstractScrollArea* view : std::initializer_list<QAbstractScrollArea*>{
             probe().textInput(), probe().outputPane()->view()}) {
        QScrollBar* bar = view->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << view->metaObject()->className();
        // A handle's length is in proportion to page / (maximum + page), so past ten pages it
        // takes less than an eleventh of the track, and the sample near the bottom lands on the
        // track.
        ASSERT_GT(bar->maximum(), 10 * bar->pageStep());  // a short handle at the top
        // 3 to 1 is what a control's parts need to be told apart (WCAG 2.1, 1.4.11).
        EXPECT_GE(handleContrast(bar), 3.0) << view->metaObject()->className();
    }
}
