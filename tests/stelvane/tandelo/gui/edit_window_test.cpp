// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Editing an opened alignment in the window, through the view's keys and
// mouse: each edit's rows, its undo, the unsaved mark and questions, saving
// the edited alignment, and the edits a window left unsaved recovered by the next.
#include "window_support.h"

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/widgets/filedialogs.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "support/coresupport.h"
#include "support/rownames.h"

#include <QPushButton>

using namespace window_support;
using testing_support::readAll;

namespace {

const QByteArray kAligned = ">s1 one\nMK-VL.AQ\n>s2\nmk-vlgaq\n>s3\nM--VLGA-\n>s4\nMKIVL-AQ\n";

// Where a step of an edit lands: a name, a column of the ruler or a cell.
struct Press {
    enum { Name, Ruler, Cell, Key } where;
    int row = 0, column = 0;
    Qt::KeyboardModifiers modifiers = {};
    Qt::Key key = Qt::Key_unknown;
};

struct EditRow {
    const char* name;
    std::vector<Press> presses;
    QByteArray rows;  // the alignment after the edit, one record a line
};

// The document's rows as FASTA of one line a row.
QByteArray rowsOf(const AlignmentModel& model) {
    QByteArray text;
    for (int r = 0; r < model.rowCount(); ++r)
        text.append('>').append(model.nameBytes(r)).append('\n').append(model.row(r)).append('\n');
    return text;
}

class EditWindowTest : public WindowTest {
public:
    AlignmentView* view() const { return probe().panes()->outputPane()->view(); }
    QByteArray shown() const { return view()->model() ? rowsOf(*view()->model()) : QByteArray(); }
    void openAligned(const QByteArray& fasta = kAligned) {
        openFile(writeFile("family.fa", fasta));
        ASSERT_TRUE(inState("idle/output.opened"));
        window->activateWindow();
        view()->setFocus();
    }
    void press(const Press& step) {
        const QRect cell = view()->cellRect(step.row, step.column);
        switch (step.where) {
            case Press::Name:
                return QTest::mouseClick(view()->viewport(), Qt::LeftButton, step.modifiers,
                                         QPoint(20, cell.center().y()));
            case Press::Ruler:
                return QTest::mouseClick(view()->viewport(), Qt::LeftButton, step.modifiers,
                                         QPoint(cell.center().x(), 5));
            case Press::Cell:
                return QTest::mouseClick(view()->viewport(), Qt::LeftButton, step.modifiers,
                                         cell.center());
            case Press::Key:
                QTest::keyClick(view(), step.key, step.modifiers);
                return settle();
        }
    }
    void settle() {
        WindowTest::settle();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !edits()->busy(); }, 60000));
    }
    EditPart* edits() const { return window->findChild<EditPart*>("edits"); }
};

class EditThroughTheView : public EditWindowTest, public ::testing::WithParamInterface<EditRow> {};

}  // namespace

TEST_P(EditThroughTheView, GivesItsRowsAndUndoesToTheOpenedOnes) {
    openAligned();
    const QByteArray opened = shown();
    ASSERT_EQ(opened, kAligned);
    edits()->askName = [](const QString&) { return QStringLiteral("s4 renamed"); };
    for (const Press& step : GetParam().presses) press(step);
    EXPECT_EQ(shown(), GetParam().rows);
    EXPECT_TRUE(viewOf(*window).value("output title").endsWith(" *"));

    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(shown(), opened);
    EXPECT_FALSE(viewOf(*window).value("output title").endsWith(" *"));
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(shown(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditThroughTheView,
    ::testing::Values(
        EditRow{"DeleteRowsByTheirNames",
                {{Press::Name, 1},
                 {Press::Name, 2, 0, Qt::ShiftModifier},
                 {Press::Key, 0, 0, {}, Qt::Key_Delete}},
                ">s1 one\nMK-VL.AQ\n>s4\nMKIVL-AQ\n"},
        EditRow{"DeleteAColumnByTheRuler",
                {{Press::Ruler, 0, 2}, {Press::Key, 0, 0, {}, Qt::Key_Delete}},
                ">s1 one\nMKVL.AQ\n>s2\nmkvlgaq\n>s3\nM-VLGA-\n>s4\nMKVL-AQ\n"},
        // Only gaps go: the block's residues close up to its left edge.
        EditRow{"DeleteTheGapsOfABlock",
                {{Press::Cell, 0, 1},
                 {Press::Cell, 2, 3, Qt::ShiftModifier},
                 {Press::Key, 0, 0, {}, Qt::Key_Delete}},
                ">s1 one\nMKV-L.AQ\n>s2\nmkv-lgaq\n>s3\nMV--LGA-\n>s4\nMKIVL-AQ\n"},
        // The row ends in a gap, which makes room: the alignment keeps its width.
        EditRow{"InsertAGapWithSpace",
                {{Press::Cell, 2, 1}, {Press::Key, 0, 0, {}, Qt::Key_Space}},
                ">s1 one\nMK-VL.AQ\n>s2\nmk-vlgaq\n>s3\nM---VLGA\n>s4\nMKIVL-AQ\n"},
        EditRow{"SlideABlockRightIntoAGap",
                {{Press::Cell, 3, 4}, {Press::Key, 0, 0, Qt::ControlModifier, Qt::Key_Right}},
                ">s1 one\nMK-VL.AQ\n>s2\nmk-vlgaq\n>s3\nM--VLGA-\n>s4\nMKIV-LAQ\n"},
        EditRow{"MoveARowUp",
                {{Press::Name, 2}, {Press::Key, 0, 0, Qt::AltModifier, Qt::Key_Up}},
                ">s1 one\nMK-VL.AQ\n>s3\nM--VLGA-\n>s2\nmk-vlgaq\n>s4\nMKIVL-AQ\n"},
        EditRow{"RenameARow",
                {{Press::Name, 3}, {Press::Key, 0, 0, {}, Qt::Key_F2}},
                ">s1 one\nMK-VL.AQ\n>s2\nmk-vlgaq\n>s3\nM--VLGA-\n>s4 renamed\nMKIVL-AQ\n"}),
    RowName());

// A document too large to edit at once is edited off the thread, in order.
TEST_F(EditWindowTest, EditsOffTheThreadShowInTheOrderAsked) {
    edits()->syncLimit = 0;
    openAligned();
    press({Press::Ruler, 0, 2});
    QTest::keyClick(view(), Qt::Key_Delete);
    // Asked while the first is being made: it waits for it, and then applies to its result.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(shown(), ">s1 one\nMKVL.AQ\n>s2\nmkvlgaq\n>s3\nM-VLGA-\n>s4\nMKVL-AQ\n");
    EXPECT_EQ(edits()->command("undo")->text(), "&Undo Delete 1 column");
}

// The edited alignment is what Save writes; the mark goes once it is saved.
TEST_F(EditWindowTest, SavesTheEditedAlignmentInTheChosenFormat) {
    openAligned();
    press({Press::Name, 0});
    QTest::keyClick(view(), Qt::Key_Delete);
    settle();
    const QString nexus = files.filePath("edited.nex");
    const auto previous = widgets::setFileDialogHook([&](const widgets::FileRequest& request) {
        if (request.chosenFilter) *request.chosenFilter = fileFilterFor(Format::Nexus);
        return nexus;
    });
    probe().commands().save->trigger();
    widgets::setFileDialogHook(previous);
    EXPECT_EQ(readAll(nexus),
              formatAlignment(Format::Nexus, ">s2\nmk-vlgaq\n>s3\nM--VLGA-\n>s4\nMKIVL-AQ\n"));
    EXPECT_FALSE(viewOf(*window).value("output title").endsWith(" *"));
    EXPECT_FALSE(edits()->modified());
}

// Quit, Open and Run ask before unsaved edits are lost; No, the default, keeps them.
TEST_F(EditWindowTest, AsksBeforeUnsavedEditsAreLost) {
    openAligned();
    press({Press::Name, 0});
    QTest::keyClick(view(), Qt::Key_Delete);
    settle();
    QStringList asked;
    {
        MessageBoxResponder responder([&](QMessageBox* box) {
            asked << box->informativeText();
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            box->button(QMessageBox::No)->click();
        });
        window->reject();
        probe().commands().run->trigger();
        window->handleOpen(writeFile("other.fa", ">a\nMKV\n>b\nMKW\n"));
        settle();
    }
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0],
              "The alignment shown has edits that are not saved: they are lost if you quit.");
    EXPECT_TRUE(asked[1].contains("lost if you run an alignment")) << asked[1].toStdString();
    EXPECT_TRUE(asked[2].contains("lost if you open another file")) << asked[2].toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(inState("idle/output.opened"));
    EXPECT_EQ(shown(), ">s2\nmk-vlgaq\n>s3\nM--VLGA-\n>s4\nMKIVL-AQ\n");
}

// A window that ends without asking (a signal, a crash) leaves its edits in the
// journal; the next start offers them, and Yes shows them as they were.
TEST_F(EditWindowTest, TheNextStartRecoversTheEditsOfAWindowThatDidNotAsk) {
    openAligned();
    press({Press::Name, 1});
    QTest::keyClick(view(), Qt::Key_Delete);
    press({Press::Ruler, 0, 2});
    QTest::keyClick(view(), Qt::Key_Delete);
    settle();
    const QByteArray edited = shown();
    window->keepRecoveryOnClose();
    QStringList asked;
    MessageBoxResponder responder([&](QMessageBox* box) {
        asked << box->text();
        box->button(QMessageBox::Yes)->click();
    });
    startWindow();
    settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return inState("idle/output.opened"); }, 60000));
    settle();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Recover the unsaved edits of family.fa (2 edits, "))
        << asked[0].toStdString();
    EXPECT_EQ(shown(), edited);
    EXPECT_TRUE(edits()->modified());
    // Its steps go on in a journal: undone once, the second edit is gone.
    EXPECT_EQ(edits()->command("undo")->text(), "&Undo Delete 1 column");
    edits()->command("undo")->trigger();
    settle();
    EXPECT_EQ(shown(), ">s1 one\nMK-VL.AQ\n>s3\nM--VLGA-\n>s4\nMKIVL-AQ\n");
}

TEST_F(EditWindowTest, NoDiscardsTheUnsavedEditsForGood) {
    openAligned();
    press({Press::Name, 1});
    QTest::keyClick(view(), Qt::Key_Delete);
    settle();
    window->keepRecoveryOnClose();
    {
        MessageBoxResponder responder(QMessageBox::No);
        startWindow();
        settle();
    }
    EXPECT_TRUE(QDir(journalDir.path()).entryList(QDir::Files).isEmpty());
    MessageBoxResponder responder([](QMessageBox*) { ADD_FAILURE() << "asked again"; });
    startWindow();
    settle();
}
