// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The alignment view, offscreen: scheme colours at known cells, selection and
// copy, zoom, search across gaps, export, and the pane's toggle.
#include "partialframes.h"
#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/settingswriter.h"
#include "support/signalwait.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

using namespace stelvane;
using namespace stelvane::widgets;
using testing_support::waitForCount;

namespace {

// Drives the view and its pane with synthetic mouse, key and wheel events and checks what is
// painted, selected, copied or written. Most tests use these four rows of ten columns, where
// column 4 is W throughout and column 3 is a gap in three rows; rows and columns count from 0. A
// helper makes and shows the view, and tests that wait for a signal start their spy before the
// action that sends it.
const QByteArray kProtein =
    ">alpha one\nMKV-WAILKR\n>beta\nMKVDWAIL-R\n>gamma\nMRL-WGPLKX\n>delta\nCKV-WHYLKR\n";
// Upper and lower case, U and T, and an unknown N, for the nucleotide colours.
const QByteArray kDna = ">d1\nacgt-u\n>d2\nACGTNU\n>d3\nAcGt-T\n";

// Gives a view that is sized, filled and on show, since the tests grab its pixels and click at
// positions taken from its layout. The wait is an EXPECT because an ASSERT can't be used in a
// function that returns a value.
std::unique_ptr<AlignmentView> shownView(const QByteArray& fasta,
                                         AlignmentScheme scheme = AlignmentScheme::Residues) {
    auto view = std::make_unique<AlignmentView>();
    view->resize(640, 360);
    view->setScheme(scheme);
    view->setModel(AlignmentModel::fromBytes(fasta));
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
}

// A cell's colour away from its letter, as painted.
QRgb paintedAt(AlignmentView& view, int row, int column) {
    const QImage image = view.viewport()->grab().toImage();
    // Cell positions are in logical pixels and the grabbed image in device pixels, hence the
    // ratio: at 2, the point (11, 21) is read at (22, 42).
    const QPoint corner = view.cellRect(row, column).topLeft() + QPoint(1, 1);
    return image.pixel(corner * image.devicePixelRatio()) & 0xffffff;
}

// The expected colour is a function of the view because gap, plain and identity colours come from
// the view's own colours and palette, which exist only once the test has made it.
struct CellCase {
    const char* name;
    QByteArray fasta;
    AlignmentScheme scheme;
    int row, column;
    std::function<QRgb(const AlignmentView&)> expected;
};
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name;
}

class CellColour : public ::testing::TestWithParam<CellCase> {};

}  // namespace

TEST_P(CellColour, IsTheSchemesColourForThatCell) {
    const CellCase& c = GetParam();
    auto view = shownView(c.fasta, c.scheme);
    // Both sides drop the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(paintedAt(*view, c.row, c.column), c.expected(*view) & 0xffffff);
}

// The positions point into the rows above: row 2, column 9 is the X that ends gamma, and row 3,
// column 6 the Y of delta. ConservedColumnIsDark only checks that the painted cell agrees with the
// view's colours; that such a column is darker is checked in the next test.
INSTANTIATE_TEST_SUITE_P(
    Schemes, CellColour,
    ::testing::Values(
        CellCase{"PositiveIsRed", kProtein, AlignmentScheme::Residues, 0, 1,
                 [](const AlignmentView&) { return AlignmentColours::residueClass('K'); }},
        CellCase{"HydrophobicIsBlue", kProtein, AlignmentScheme::Residues, 2, 2,
                 [](const AlignmentView&) { return AlignmentColours::residueClass('L'); }},
        CellCase{"AromaticIsCyan", kProtein, AlignmentScheme::Residues, 3, 6,
                 [](const AlignmentView&) { return AlignmentColours::residueClass('Y'); }},
        CellCase{"GapIsGray", kProtein, AlignmentScheme::Residues, 0, 3,
                 [](const AlignmentView& v) { return v.colours().gap(); }},
        CellCase{"UnknownIsPlain", kProtein, AlignmentScheme::Residues, 2, 9,
                 [](const AlignmentView& v) { return v.palette().color(QPalette::Base).rgb(); }},
        CellCase{"LowerCaseAdenineIsGreen", kDna, AlignmentScheme::Residues, 0, 0,
                 [](const AlignmentView&) { return AlignmentColours::nucleotide('A'); }},
        CellCase{"UracilIsRedLikeThymine", kDna, AlignmentScheme::Residues, 1, 5,
                 [](const AlignmentView&) { return AlignmentColours::nucleotide('T'); }},
        CellCase{"ConservedColumnIsDark", kProtein, AlignmentScheme::PercentIdentity, 0, 4,
                 [](const AlignmentView& v) { return v.colours().background('W', 4); }},
        CellCase{"NoSchemeIsPlain", kProtein, AlignmentScheme::None, 0, 1,
                 [](const AlignmentView& v) { return v.palette().color(QPalette::Base).rgb(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlignmentColours, FollowTheResidueClassesAndShadeByIdentity) {
    // Hues are compared within a tolerance, so a shade may change but a colour may not turn into
    // another. Hue runs round a circle but the comparison doesn't: a red at 350 would fail against
    // 0.
    const auto hue = [](QRgb rgb) { return QColor(rgb).hue(); };
    EXPECT_NEAR(hue(AlignmentColours::residueClass('k')), 0, 15);    // red
    EXPECT_NEAR(hue(AlignmentColours::residueClass('W')), 220, 20);  // blue
    EXPECT_NEAR(hue(AlignmentColours::residueClass('N')), 120, 15);  // green
    EXPECT_NEAR(hue(AlignmentColours::nucleotide('g')), 30, 15);     // orange
    // Zero, transparent as well as black, stands for a residue without a class colour.
    EXPECT_EQ(AlignmentColours::residueClass('X'), 0u);
    EXPECT_EQ(AlignmentColours::residueClass('B'), 0u);

    const auto model = AlignmentModel::fromBytes(kProtein);
    const AlignmentColours identity(AlignmentScheme::PercentIdentity, *model, QPalette());
    // Column 5 (W in all four) is darker than column 2 (V in three of four), and a
    // residue that differs from its column's most common one stays plain.
    EXPECT_LT(QColor(identity.background('W', 4)).lightness(),
              QColor(identity.background('V', 2)).lightness());
    // The L is gamma's, in a column where the other three rows have V.
    EXPECT_EQ(identity.background('L', 2), identity.plain());
}

TEST(AlignmentView, CopiesTheSelectionAsFastaAndExtendsItWithShiftArrows) {
    auto view = shownView(kProtein);
    // Rows 1 to 2 and columns 2 to 5, both ends included. Gaps inside the selection are copied
    // too, as in gamma's "L-WG".
    view->setSelection(CellRange::spanning({1, 2}, {2, 5}));
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), ">beta\nVDWA\n>gamma\nL-WG\n");

    // The click sets the corner that Shift with the arrows extends from; one step right and one
    // down make it two rows by two columns.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cellRect(0, 0).center());
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), ">alpha one\nMK\n>beta\nMK\n");
}

namespace {

struct PressCase {
    const char* name;
    // Where each click lands: a name, a column of the ruler or a cell, with its modifiers.
    struct Click {
        enum { Name, Ruler, Cell } where;
        int row = 0, column = 0;
        Qt::KeyboardModifiers modifiers = {};
    };
    std::vector<Click> clicks;
    // Top, left, bottom and right, ends included, so a whole row 2 is {2, 0, 2, 9}; the default is
    // no selection.
    CellRange selected;
};
void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class Pressing : public ::testing::TestWithParam<PressCase> {};

}  // namespace

// Names select whole rows, the ruler whole columns; Shift or Ctrl extends.
TEST_P(Pressing, SelectsRowsColumnsAndCells) {
    auto view = shownView(kProtein);
    for (const PressCase::Click& click : GetParam().clicks) {
        // A cell's rectangle gives the height of its row and the middle of its column. A click on
        // a name takes only the height, with a fixed x among the names, and one on the ruler only
        // the x, near the top edge, so a ruler click's row has no effect.
        const QRect cell = view->cellRect(click.row, click.column);
        const QPoint at = click.where == PressCase::Click::Name    ? QPoint(20, cell.center().y())
                          : click.where == PressCase::Click::Ruler ? QPoint(cell.center().x(), 5)
                                                                   : cell.center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, click.modifiers, at);
    }
    EXPECT_EQ(view->selection(), GetParam().selected);
}

using Click = PressCase::Click;
// ShiftOnAnotherName extends upwards, from row 3 to row 1, and the range still comes out with its
// top first. TheNamesBelowTheLastRow selects a row before it clicks beyond the four, so the empty
// result shows that the click clears a selection.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pressing,
    ::testing::Values(PressCase{"AName", {{Click::Name, 2, 0}}, {2, 0, 2, 9}},
                      PressCase{"ShiftOnAnotherName",
                                {{Click::Name, 3, 0}, {Click::Name, 1, 0, Qt::ShiftModifier}},
                                {1, 0, 3, 9}},
                      PressCase{"CtrlOnAnotherName",
                                {{Click::Name, 0, 0}, {Click::Name, 1, 0, Qt::ControlModifier}},
                                {0, 0, 1, 9}},
                      PressCase{
                          "TheNamesBelowTheLastRow", {{Click::Name, 1}, {Click::Name, 6}}, {}},
                      PressCase{"TheRuler", {{Click::Ruler, 0, 4}}, {0, 4, 3, 4}},
                      PressCase{"ShiftOnTheRuler",
                                {{Click::Ruler, 0, 4}, {Click::Ruler, 0, 7, Qt::ShiftModifier}},
                                {0, 4, 3, 7}},
                      PressCase{"ACellThenShiftOnAnother",
                                {{Click::Cell, 1, 1}, {Click::Cell, 3, 5, Qt::ShiftModifier}},
                                {1, 1, 3, 5}},
                      // Extending takes what was grabbed last: a name after a column starts anew.
                      PressCase{"ANameAfterTheRuler",
                                {{Click::Ruler, 0, 4}, {Click::Name, 2, 0, Qt::ShiftModifier}},
                                {2, 0, 2, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlignmentView, SelectsWholeRowsColumnsAndAllFromTheKeyboard) {
    auto view = shownView(kProtein);
    view->setSelection(CellRange::spanning({1, 2}, {2, 5}));
    QTest::keyClick(view.get(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(view->selection(), (CellRange{1, 0, 2, 9}));
    // Set again because the selection now spans all columns, and Ctrl+Space would then give the
    // whole alignment instead of columns 2 to 5.
    view->setSelection(CellRange::spanning({1, 2}, {2, 5}));
    QTest::keyClick(view.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(view->selection(), (CellRange{0, 2, 3, 5}));
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->selection(), (CellRange{0, 0, 3, 9}));
}

TEST(AlignmentView, SaysWhichResidueIsUnderThePointer) {
    auto view = shownView(kProtein);
    QSignalSpy said(view.get(), &AlignmentView::cellDescribed);
    QTest::mouseMove(view->viewport(), view->cellRect(1, 4).center());
    ASSERT_TRUE(waitForCount(said, 1, 5000));
    // Rows and columns are passed from 0 but told from 1. Beta has no gap before its W, so column
    // and residue are both 5; alpha one has a gap in column 4, so its W in column 5 is residue 4.
    EXPECT_EQ(said.last().at(0).toString(), "beta, column 5, residue 5");
    EXPECT_EQ(view->describeCell(0, 4), "alpha one, column 5, residue 4");
    EXPECT_EQ(view->describeCell(0, 3), "alpha one, column 4, gap");
}

TEST(AlignmentView, ZoomsToAnOverviewOfAPixelACellAndBack) {
    auto view = shownView(kProtein);
    // As many presses as there are levels are more than it takes to reach the lowest, so this also
    // checks that the zoom stops at 0.
    for (int i = 0; i < AlignmentLayout::levels(); ++i)
        QTest::keyClick(view.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view->zoom(), 0);
    EXPECT_EQ(view->cellRect(0, 1).size(), QSize(1, 1));
    const QImage image = view->viewport()->grab().toImage();
    // Read at the corner itself: with cells of one pixel, the step inwards that paintedAt takes
    // would land on another cell.
    EXPECT_EQ(image.pixel(view->cellRect(0, 1).topLeft()) & 0xffffff,
              AlignmentColours::residueClass('K') & 0xffffff);
    QTest::keyClick(view.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view->zoom(), AlignmentLayout::kDefaultZoom);
    // An angle delta of 120 is one notch of a common mouse wheel, and with Ctrl held it must move
    // the zoom by one level.
    QWheelEvent wheel(QPointF(200, 100), view->viewport()->mapToGlobal(QPointF(200, 100)), {},
                      {0, 120}, Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(view->zoom(), AlignmentLayout::kDefaultZoom + 1);
    EXPECT_EQ(paintedAt(*view, 0, 1), AlignmentColours::residueClass('K') & 0xffffff);
}

TEST(AlignmentView, PaintsInPartExactlyWhatTheWholeFrameShows) {
    auto view = shownView(testing_support::wideAlignment(80));
    // Scrolled by parts of cells, so that cells are cut at every edge.
    view->horizontalScrollBar()->setValue(37);
    view->verticalScrollBar()->setValue(45);
    testing_support::expectPartsMatchTheWholeFrame(view->viewport());
    // The same check again for the smallest zoom, where a cell is a single pixel.
    view->setZoom(0);
    testing_support::expectPartsMatchTheWholeFrame(view->viewport());
}

TEST(AlignmentView, FindsAMotifAcrossGapsAndThenTheNextMatch) {
    auto view = shownView(">a\nK-L--VAKLV\n>b\n--kl-v----\n");
    // A search reports its end by a signal, so each one is waited for before its result is read or
    // the next begins; the awaited count goes up by one each time.
    QSignalSpy finished(view.get(), &AlignmentView::searchFinished);
    view->findNext("klv");
    ASSERT_TRUE(waitForCount(finished, 1));
    EXPECT_TRUE(finished.last().at(0).toBool());
    // Row a reads K at 0, L at 2 and V at 5, so the selection covers the gaps between them. The
    // next match is at 7 to 9, and the third is in row b, in lower case.
    EXPECT_EQ(view->selection(), CellRange::spanning({0, 0}, {0, 5}));
    view->findNext("klv");
    ASSERT_TRUE(waitForCount(finished, 2));
    EXPECT_EQ(view->selection(), CellRange::spanning({0, 7}, {0, 9}));
    view->findNext("klv");
    ASSERT_TRUE(waitForCount(finished, 3));
    EXPECT_EQ(view->match().row, 1);
    view->findNext("www");
    ASSERT_TRUE(waitForCount(finished, 4));
    EXPECT_FALSE(finished.last().at(0).toBool());
    EXPECT_EQ(view->match().row, 1);  // the last match stays
}

TEST(AlignmentView, ExportsAValidPngAndSvgOfTheWholeOrTheVisiblePart) {
    auto view = shownView(kProtein);
    QTemporaryDir dir;
    view->exportImage(dir.filePath("whole.png"), AlignmentView::ExportArea::Whole);
    const QImage whole(dir.filePath("whole.png"));
    ASSERT_FALSE(whole.isNull());
    const QRect last = view->cellRect(3, 9);
    // QRect::right() is the last column of pixels inside the rectangle, so the width is one more.
    // The image ends with the last cell, and the cell positions of the unscrolled view hold in it
    // as well.
    EXPECT_EQ(whole.width(), last.right() + 1);
    EXPECT_EQ(whole.pixel(view->cellRect(0, 1).topLeft() + QPoint(1, 1)) & 0xffffff,
              AlignmentColours::residueClass('K') & 0xffffff);
    view->exportImage(dir.filePath("visible.png"), AlignmentView::ExportArea::Visible);
    EXPECT_EQ(QImage(dir.filePath("visible.png")).size(), view->viewport()->size());

    view->exportImage(dir.filePath("whole.svg"), AlignmentView::ExportArea::Whole);
    QSvgRenderer svg(dir.filePath("whole.svg"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox().width(), whole.width());

    // A folder that doesn't exist is a file error, while an alignment too wide to draw as one
    // image is refused as a bad value.
    EXPECT_THROW(view->exportImage(dir.filePath("missing/x.png"), AlignmentView::ExportArea::Whole),
                 FileError);
    auto huge = shownView(">a\n" + QByteArray(200000, 'A') + "\n");
    EXPECT_THROW(huge->exportImage(dir.filePath("huge.png"), AlignmentView::ExportArea::Whole),
                 ValueError);
}

TEST(AlignmentPane, TogglesBetweenViewAndTextAndRemembersTheChoices) {
    QTemporaryDir dir;
    SettingsWriter::flush();  // earlier tests' choices stay where they were
    // From here on, a QSettings made without arguments reads and writes an INI file in the
    // temporary folder. This has to come before the first pane, or its choices would go among the
    // user's own settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    const AlignmentPane::SettingsKeys keys{"test/view", "test/scheme"};
    auto* text = new QPlainTextEdit(QString::fromLatin1(kProtein));
    {
        // The inner scope destroys this pane before the next is made, so the second can know the
        // choices only from the settings.
        AlignmentPane pane(text, keys);
        EXPECT_EQ(pane.text(), text);
        EXPECT_FALSE(pane.showsAlignment());  // nothing to draw yet
        pane.setModel(AlignmentModel::fromBytes(kProtein));
        EXPECT_TRUE(pane.showsAlignment());
        pane.toggleAction()->trigger();
        EXPECT_FALSE(pane.showsAlignment());
        EXPECT_EQ(text->toPlainText(), QString::fromLatin1(kProtein));  // the text is untouched
        pane.findChild<QComboBox*>()->setCurrentIndex(1);
        EXPECT_EQ(pane.view()->scheme(), AlignmentScheme::PercentIdentity);
    }
    AlignmentPane again(new QPlainTextEdit, keys);
    again.setModel(AlignmentModel::fromBytes(kDna));
    // The text was chosen in the first pane, so it stays in front although there is now an
    // alignment to draw.
    EXPECT_FALSE(again.showsAlignment());
    EXPECT_EQ(again.view()->scheme(), AlignmentScheme::PercentIdentity);
    again.toggleAction()->trigger();
    EXPECT_TRUE(again.showsAlignment());
    // The first scheme is named after what the model holds, here nucleotides.
    EXPECT_EQ(again.findChild<QComboBox*>()->itemText(0), "Nucleotides");

    // Rows that are no alignment show as text, with the reason.
    again.setModel(AlignmentModel::fromBytes(">a\nAC\n>b\nA\n"));
    EXPECT_FALSE(again.showsAlignment());
    const auto labels = again.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text().startsWith("The rows have unequal lengths");
    }));
    // On disk, and nothing left to write into the folder about to go.
    SettingsWriter::flush();
    // The second pane's toggle back to the alignment is what was stored. Falling back to text for
    // unequal rows is no choice of the user's and must not overwrite it.
    EXPECT_EQ(QSettings().value("test/view").toBool(), true);
    EXPECT_EQ(QSettings().value("test/scheme").toString(), "identity");
}
