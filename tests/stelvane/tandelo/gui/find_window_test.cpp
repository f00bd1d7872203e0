// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Find in the window with the engine's result: a motif across a record's line
// ends and the result's gaps, and a search without a match, which keeps every
// view's place and says so in the panes' footers while the search text stays.
#include "window_support.h"

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "support/signalwait.h"

#include <QSignalSpy>

using namespace window_support;
using testing_support::waitForCount;

namespace {

// 80 residues; the second record lacks the 21st (R), so its alignment has a gap there.
const QByteArray kFirst =
    "MKTAYIAKQRQISFVKSHFSRQLEERLGLIEVQAPILSRVGDGTQDNLSGAEKAVQVKVKALPDAQFEVVHSLAKNKRQT";
const QByteArray kSecond = kFirst.left(20) + kFirst.mid(21);
const QString kAcrossLineEnd = "qvkvkALPDA";  // residues 56 to 65: the line ends after 60
const QString kAcrossGap = "HFSQLE";          // the second record's 18th to 23rd

QByteArray wrapped(const QByteArray& residues) {
    return residues.left(60) + "\n" + residues.mid(60) + "\n";
}

// The residues of a selection, without its line ends and gaps.
QString residues(const QString& selected) {
    return QString(selected).remove(QChar::ParagraphSeparator).remove('-');
}

class FindTest : public WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        openFile(
            writeFile("two.fa", ">first\n" + wrapped(kFirst) + ">second\n" + wrapped(kSecond)));
        ASSERT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
        ASSERT_TRUE(probe().outputPane()->showsAlignment());
    }
};

}  // namespace

TEST_F(FindTest, AMotifIsFoundAcrossLineEndsAndTheResultsGaps) {
    ASSERT_TRUE(probe().textOutput()->toPlainText().contains("HFS-QLE"));  // the gap is there
    findNext(kAcrossLineEnd);
    for (const SeqEdit* view : {static_cast<SeqEdit*>(probe().textInput()),
                                static_cast<SeqEdit*>(probe().textOutput())}) {
        const QString selected = view->textCursor().selectedText();
        EXPECT_TRUE(selected.contains(QChar::ParagraphSeparator)) << selected;
        EXPECT_EQ(residues(selected), kAcrossLineEnd.toUpper());
    }
    // The input has it whole; the result only across its gap, in text and alignment.
    findNext(kAcrossGap);
    EXPECT_EQ(probe().textInput()->textCursor().selectedText(), kAcrossGap);
    const QString selected = probe().textOutput()->textCursor().selectedText();
    EXPECT_TRUE(selected.contains('-')) << selected;
    EXPECT_EQ(residues(selected), kAcrossGap);
    EXPECT_EQ(probe().outputPane()->view()->match().row, 1);
    EXPECT_EQ(footer("input"), "Sequences: 2, Lengths: 80 - 79");
}

TEST_F(FindTest, NoMatchKeepsEveryViewsPlaceAndSaysSoUntilTheSearchTextChanges) {
    const QString inputFooter = footer("input");
    const QString outputFooter = footer("output");
    EXPECT_EQ(outputFooter, "Sequences: 2, Lengths: 80 - 79, Columns: 80");
    findNext(kAcrossGap);
    const QTextCursor input = probe().textInput()->textCursor();
    const QTextCursor output = probe().textOutput()->textCursor();
    const CellRange cells = probe().outputPane()->view()->selection();
    ASSERT_TRUE(input.hasSelection() && output.hasSelection() && !cells.isEmpty());

    findNext("WWW");
    EXPECT_EQ(probe().textInput()->textCursor(), input);
    EXPECT_EQ(probe().textOutput()->textCursor(), output);
    EXPECT_EQ(probe().outputPane()->view()->selection(), cells);
    EXPECT_EQ(footer("input"), "No match for 'WWW'");
    EXPECT_EQ(footer("output"), "No match for 'WWW'");
    findNext("WWW");  // again: still no match, still the same footers to come back to
    EXPECT_EQ(probe().textInput()->textCursor(), input);
    probe().searchWidget()->setText("WW");
    EXPECT_EQ(footer("input"), inputFooter);
    EXPECT_EQ(footer("output"), outputFooter);

    // With the text in sight, the text view answers for the output pane; a match takes
    // the note back.
    probe().outputPane()->toggleAction()->trigger();
    findNext("WWW");
    EXPECT_EQ(footer("output"), "No match for 'WWW'");
    EXPECT_EQ(probe().textOutput()->textCursor(), output);
    findNext(kAcrossLineEnd);
    EXPECT_EQ(footer("input"), inputFooter);
    EXPECT_EQ(footer("output"), outputFooter);
    probe().outputPane()->toggleAction()->trigger();
}

TEST_F(FindTest, ANoteGivesWayToWhatTheWindowWritesMeanwhile) {
    findNext("WWW");
    probe().textInput()->appendPlainText(">third\nWWW\n");  // the input is edited: the state speaks
    EXPECT_EQ(footer("output"), "Run a new analysis to update results.");
    probe().searchWidget()->setText("W");
    EXPECT_EQ(footer("output"), "Run a new analysis to update results.");
}
