// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window as a new user meets it, with the engine: each row is something a
// first trial ran into (input lost on quitting, a name not found, a footer that
// says what is not so, keys that do nothing) and what the window does about it now.
#include "window_support.h"

#include "stelvane/alignment/widgets/alignmentcommands.h"
#include "stelvane/tandelo/gui/methodbutton.h"
#include "stelvane/tandelo/gui/stagelabel.h"
#include "support/coresupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>

using namespace window_support;
using testing_support::dataFile;
using testing_support::readAll;

namespace {

// Shared ground for the table's rows and the long test at the end. The helpers are public because
// the rows are free functions that get the fixture by reference. WindowTest's SetUp has already
// opened a window in a temporary folder when a row starts, so a row acts on it at once: it puts
// sequences in, runs the engine if it needs a result, then reads footers, views and boxes through
// probe(). The clipboard belongs to the application, not to the fixture, so a test that reads it
// has to fill it first.
class TrialWindow : public WindowTest {
public:
    // Pasted as the user pastes: through the clipboard into the input editor.
    void paste(const QByteArray& text) {
        // This replaces whatever the clipboard held. The text then goes through the editor's own
        // paste(), so any handling the editor gives pasted text is part of the test.
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        probe().textInput()->paste();
    }
    // The family opened and aligned with FFT-NS-1; its alignment view in front.
    void alignFamily() {
        // The copy keeps the name sh3-4.fa because the window builds on it later: the image export
        // proposes sh3-4-FFT-NS-1.png.
        openFile(writeFile("sh3-4.fa", readAll(dataFile("sh3-4.fa"))));
        // ASSERT_* leaves this helper alone, not the calling test, so a caller goes on after a
        // failure here and may report more failures that follow from it.
        ASSERT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
        ASSERT_TRUE(probe().outputPane()->showsAlignment());
    }
    // The window takes the keyboard, as the one the user works in.
    void activate() {
        // Qt matches shortcuts against the active window, so keys meant as shortcuts need this
        // first. Activation comes from the window system with a delay, hence the wait.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Escape pressed where the user is, and the quit question answered with Return:
    // what the question said under its text.
    QString escapeThenReturn(QWidget* where) {
        QString said;
        // The responder has to be in place before the key is pressed: the text is read as soon as
        // keyClick returns, so the question must be answered by then. Clicking the default button
        // stands for Return; whether that quits or stays is what the caller checks on the window.
        MessageBoxResponder answer([&said](QMessageBox* box) {
            said = box->informativeText();
            box->defaultButton()->click();
        });
        QTest::keyClick(where, Qt::Key_Escape);
        return said;
    }
};

// One row of the table. The name becomes the end of the test's name, so it must be unique and made
// of letters, digits or underscores. The steps are a plain function pointer, which leaves the
// fixture as their only source of state.
struct TrialCase {
    const char* name;
    void (*steps)(TrialWindow&);
};

// Kept apart from TrialWindow because a fixture with a parameter serves TEST_P only, while the
// last test uses the same helpers through TEST_F.
class Trial : public TrialWindow, public ::testing::WithParamInterface<TrialCase> {};

const QString kInputLost = QStringLiteral(
    "The sequences typed or pasted here are not saved anywhere: they are lost if you quit.");

// Two cases where Return must keep the window, then the one where it quits. The quitting case has
// to come last, as the window is closed after it.
void escapeKeepsPastedInput(TrialWindow& t) {
    t.paste(readAll(dataFile("sh3-4.fa")));
    EXPECT_EQ(t.escapeThenReturn(t.probe().textInput()), kInputLost);
    EXPECT_TRUE(t.window->isVisible());
    EXPECT_EQ(t.probe().textInput()->toPlainText(),
              QString::fromUtf8(readAll(dataFile("sh3-4.fa"))));
    // An opened file, once edited, exists nowhere else either.
    t.openFile(t.writeFile("edited.fa", ">a\nMKV\n"));
    // One typed letter is enough to make the text differ from the file on disk, and so to bring
    // the same warning as pasted text.
    QTest::keyClicks(t.probe().textInput(), "W");
    EXPECT_EQ(t.escapeThenReturn(t.probe().textInput()), kInputLost);
    EXPECT_TRUE(t.window->isVisible());
    // Nothing to lose: Return quits, as before.
    t.probe().textInput()->selectAll();
    QTest::keyClick(t.probe().textInput(), Qt::Key_Delete);
    // A null QString equals an empty one, so this holds when nothing stands under the question's
    // text.
    EXPECT_EQ(t.escapeThenReturn(t.probe().textInput()), QString());
    EXPECT_FALSE(t.window->isVisible());
}

void namesAreFoundInTheResult(TrialWindow& t) {
    t.alignFamily();
    // Typed in lower case and without the residue range, so the search must ignore case and accept
    // a part of the name: the row is called A0A340XZT5_LIPVE/920-967.
    t.findNext("a0a340xzt5_lipve");
    // findNext returns only after the text views and the alignment view have reported their
    // searches done, so the match can be read without another wait.
    const MotifMatch match = t.probe().outputPane()->view()->match();
    EXPECT_TRUE(match.name);
    EXPECT_EQ(t.probe().outputPane()->view()->model()->name(match.row), "A0A340XZT5_LIPVE/920-967");
    EXPECT_EQ(t.probe().outputPane()->view()->selection().top, match.row);
    EXPECT_FALSE(t.footer("output").startsWith("No match")) << t.footer("output");
    EXPECT_FALSE(t.footer("input").startsWith("No match")) << t.footer("input");
}

void noMatchNoteGoesWithItsViews(TrialWindow& t) {
    t.alignFamily();
    t.findNext("1f60_A");
    // An ASSERT, since the rest shows something only if the note was there to be removed.
    ASSERT_EQ(t.footer("output"), "No match for '1f60_A'");
    t.openFile(t.writeFile("other.fa", ">x\nMKVLAAGLLA\n>y\nMKVLAGLLA\n>z\nMKLAAGLL\n"));
    ASSERT_EQ(t.runToEnd("fftns1"), QStringList{"Alignment complete."});
    // The three sequences have 10, 9 and 8 residues, which gives "10 - 8". The result has 10
    // columns, so the longest one took no gap.
    EXPECT_EQ(t.footer("input"), "Sequences: 3, Lengths: 10 - 8");
    EXPECT_EQ(t.footer("output"), "Sequences: 3, Lengths: 10 - 8, Columns: 10");
}

void footerSaysWhatTheAlignmentViewHolds(TrialWindow& t) {
    // Set before the file is opened and the run started, so that the limit holds when the result's
    // text is read. Four sequences of 46 to 48 residues come to at least 48 + 3 * 46 = 186
    // letters, well over 100.
    t.probe().panes()->previewMax = 100;  // the result's text is cut after its top
    t.alignFamily();
    // The counts cover all four sequences although the text is cut. The number of columns is left
    // open, as the engine decides it.
    EXPECT_TRUE(t.footer("output").startsWith("Sequences: 4, Lengths: 48 - 46, Columns: "))
        << t.footer("output");
    EXPECT_FALSE(t.footer("output").contains(SeqEdit::cutWarning)) << t.footer("output");
    // The action switches the pane between alignment and text. The warning has to follow the view
    // in front, so it comes with the text and goes again with the second trigger.
    t.probe().outputPane()->toggleAction()->trigger();  // the text, cut
    EXPECT_TRUE(t.footer("output").endsWith(SeqEdit::cutWarning)) << t.footer("output");
    t.probe().outputPane()->toggleAction()->trigger();
    EXPECT_FALSE(t.footer("output").contains(SeqEdit::cutWarning)) << t.footer("output");
}

void zoomTakesEveryKeyboardsKeysAndIsInTheMenu(TrialWindow& t) {
    t.alignFamily();
    AlignmentView* view = t.probe().outputPane()->view();
    // The view has not been zoomed yet, so this is also the value that Ctrl+0 must bring back.
    const int start = view->zoom();
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int change;
    };
    // What keyboards send: Ctrl++ on a US one is + with Shift (xdotool's ctrl+plus).
    const Press presses[] = {{Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1},
                             {Qt::Key_Equal, Qt::ControlModifier, 1},
                             {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1},
                             {Qt::Key_Minus, Qt::ControlModifier, -1},
                             {Qt::Key_Plus, Qt::ControlModifier, 1}};
    for (const Press& press : presses) {
        // Read anew for each press, so one combination that fails does not make the following ones
        // fail too.
        const int before = view->zoom();
        QTest::keyClick(view, press.key, press.modifiers);
        EXPECT_EQ(view->zoom(), before + press.change)
            << QKeySequence(press.key | press.modifiers).toString().toStdString();
    }
    // The presses add up to 1 + 1 + 1 - 1 + 1 = 3 steps above the start, so the reset has
    // something to undo.
    QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view->zoom(), start);
    // Anywhere in the window, from the Menu's View section.
    t.activate();
    // The key goes to the search field, not to the alignment view: the shortcut has to work for
    // the whole window, and that needs the window active.
    QTest::keyClick(t.probe().searchWidget(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(view->zoom(), start + 1);
    // Each entry is the text, a space and the shortcut. An action without a shortcut therefore
    // ends in a space, as the section title "View " does.
    QStringList listed;
    for (const QAction* action : t.probe().menu()->actions())
        listed << action->text() + " " + action->shortcut().toString();
    for (const char* entry : {"View ", "Zoom &In Ctrl++", "Zoom &Out Ctrl+-", "&Reset Zoom Ctrl+0"})
        EXPECT_TRUE(listed.contains(entry)) << entry << " in " << listed.join(", ").toStdString();
}

void stopSaysSoAndRemovesTheRunsDirectory(TrialWindow& t) {
    // 120 is the total that the log's counter is expected to show below. The run must still be
    // going when Stop is triggered, so the input must stay large enough for that.
    t.openFile(t.writeFile("busy.fa", testing_support::proteinFamily(120, 400)));
    t.probe().radio("ginsi")->click();
    t.probe().commands().run->trigger();
    // tbfast's counter of the all-to-all rows: the engine is at work in the directory.
    ASSERT_TRUE(QTest::qWaitFor(
        [&t] { return t.probe().textLogger()->toPlainText().contains(" / 120"); }, 60000));
    // Taken while the run is on, because the path is needed after the run has ended, to see that
    // the directory is gone.
    const QString directory = t.probe().runs()->directory();
    ASSERT_TRUE(QDir(directory).exists());
    {
        // The block limits the Yes to the question that Stop asks; the checks after it run without
        // a responder.
        MessageBoxResponder yes(QMessageBox::Yes);
        t.probe().commands().stop->trigger();
    }
    // The footer must be right as soon as the command returns. The log line and the removal of the
    // directory may come later, so those two are waited for, with up to 20 seconds for the
    // directory.
    EXPECT_EQ(t.footer("output"), "The run was cancelled.");
    EXPECT_TRUE(QTest::qWaitFor(
        [&t] { return t.probe().textLogger()->toPlainText().contains("The run was cancelled."); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QDir(directory).exists(); }, 20000));
}

void openOffersTheFormatsRead(TrialWindow& t) {
    QString filter;
    // The hook takes the place of the file dialog: it notes the filter that the user would be
    // offered and chooses no file.
    const widgets::FileDialogHook previous =
        widgets::setFileDialogHook([&filter](const widgets::FileRequest& request) {
            filter = request.filter;
            return QString();
        });
    t.probe().commands().open->trigger();
    // The hook is shared by the whole program and this one refers to a local variable, so the
    // previous one must be back before the function returns.
    widgets::setFileDialogHook(previous);
    // Qt separates the groups of a file filter with two semicolons. The size is asserted first
    // because the groups are then read by index.
    const QStringList groups = filter.split(";;");
    ASSERT_EQ(groups.size(), 3) << filter;
    EXPECT_TRUE(groups[0].startsWith("Sequences (*.fa ")) << filter;
    for (const char* suffix : {"*.fasta", "*.gb", "*.embl", "*.fastq"})
        EXPECT_TRUE(groups[0].contains(suffix)) << suffix;
    EXPECT_TRUE(groups[1].startsWith("Alignments (*.aln ")) << filter;
    for (const char* suffix : {"*.sto", "*.phy", "*.nex", "*.fas"})
        EXPECT_TRUE(groups[1].contains(suffix)) << suffix;
    EXPECT_EQ(groups[2], "All Files (*)");
}

void progressLineKeepsTheCounterAndTheBarsPlace(TrialWindow& t) {
    RunProgress* progress = t.probe().runProgress();
    // The cast gives access to shownText(), the text as it is drawn, which can be shorter than the
    // text that was set.
    auto* stage = qobject_cast<StageLabel*>(progress->stage);
    ASSERT_NE(stage, nullptr);
    // Hidden widgets get no place in a layout, so the line must be shown before any geometry is
    // measured.
    progress->show();
    // Changed label texts only post a request for a new layout. Delivering those requests at once
    // makes the geometry current without running the whole event loop.
    const auto layOut = [progress] {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    progress->stage->setText("Building the guide tree 5200 / 10036");
    progress->time->setText("0:05");
    layOut();
    // The place of the bar beside the shortest time is the measure for the longer ones: they may
    // take room from the stage's text, but must not move the bar.
    const QRect bar = progress->bar->geometry();
    for (const char* time :
         {"0:05 · about 6 s left", "1:02:03 · about 1 h 14 min left, then refining"}) {
        progress->time->setText(time);
        layOut();
        EXPECT_EQ(progress->bar->geometry(), bar) << time;
        EXPECT_TRUE(stage->shownText().endsWith(" 5200 / 10036")) << stage->shownText();
        // The end of the text alone would also be right for a label that is drawn too wide, so the
        // drawn text is measured against the room the label has.
        EXPECT_LE(stage->fontMetrics().horizontalAdvance(stage->shownText()),
                  stage->contentsRect().width());
    }
    progress->hide();
}

void moreMethodsArrowLeavesTheNameWhole(TrialWindow& t) {
    MethodButton* more = t.probe().moreMethods();
    const int arrow = more->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, more);
    for (const char* key : {"linsi", "parttree", "nwparttree"}) {
        // Each entry carries its method's key as data. Triggering it puts that method's name on
        // the button, so each name is measured in turn.
        for (QAction* entry : more->menu()->actions())
            if (entry->data().toString() == key) entry->trigger();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The name is drawn centred; the arrow takes the button's bottom right corner.
        const int nameEnd =
            (more->width() + more->fontMetrics().horizontalAdvance(more->text())) / 2;
        // A centred text of width w in a button of width W ends at (W + w) / 2. With W = 100, w =
        // 60 and an arrow of 16, the name ends at 80 and the arrow begins at 84, so it fits.
        EXPECT_LE(nameEnd, more->width() - arrow) << key << ": " << more->width();
    }
}

void boxIconsAreDrawnForTheScreen(TrialWindow& t) {
    QImage icon;
    // The picture is copied while the box is up, because its label cannot be relied on afterwards.
    // The label is found by the object name Qt gives it; without it the image stays null and the
    // test stops at the ASSERT.
    MessageBoxResponder look([&icon](QMessageBox* box) {
        if (auto* label = box->findChild<QLabel*>("qt_msgboxex_icon_label"))
            icon = label->pixmap().toImage();
        box->reject();
    });
    t.window->reject();  // "Are you sure you want to quit?"
    ASSERT_FALSE(icon.isNull());
    // An image with the window's own ratio has one pixel for each pixel of the screen, so it is
    // not scaled up and blurred on a dense one.
    EXPECT_EQ(icon.devicePixelRatio(), t.window->devicePixelRatio());
    // Drawn from the drawing in the palette's colours, not the style's picture.
    const QColor highlight = t.window->palette().color(QPalette::Highlight);
    // One pixel in exactly the highlight colour is enough. rgb() leaves out transparency, so a
    // partly transparent pixel of that colour counts as well.
    bool drawn = false;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            drawn = drawn || icon.pixelColor(x, y).rgb() == highlight.rgb();
    EXPECT_TRUE(drawn);
}

// The colour of the consensus row's cell under `column`: the row sits over the
// conservation bars at the frame's foot (their height and a margin of 2 around them).
QColor consensusColour(AlignmentView* view, const QImage& frame, int column) {
    // This repeats the view's own layout and must change with it. With a font 15 high the bars
    // take max(24, 19) = 24; in a viewport 300 high the point is then at y = 300 - 24 - 7 = 269.
    const int bars = std::max(24, QFontMetrics(view->font()).height() + 4);
    const QPoint at(view->cellRect(0, column).left() + 1, view->viewport()->height() - bars - 7);
    // The view measures in logical pixels, the grabbed image in device pixels. At a ratio of 2 the
    // point (10, 269) is read at (20, 538).
    return frame.pixelColor(at * frame.devicePixelRatio());
}

void consensusNeedsTheRowsBehindIt(TrialWindow& t) {
    // Column 0: one W in ten rows; column 1: A in all; column 2: A in six.
    QByteArray fasta = ">r0\nWAA\n";
    // Rows 1 to 5 read -AA and rows 6 to 9 read -A-. With the A of r0, column 2 has 1 + 5 = 6 of
    // ten, and column 1 has ten.
    for (int i = 1; i < 10; ++i)
        fasta += ">r" + QByteArray::number(i) + (i < 6 ? "\n-AA\n" : "\n-A-\n");
    AlignmentPane* pane = t.probe().outputPane();
    // The model is set directly, without a run, so the gaps stay where the text puts them and the
    // shares are known.
    pane->setModel(AlignmentModel::fromBytes(fasta));
    AlignmentView* view = pane->view();
    // Columns 1 and 2 have the same residue, so under a colouring by residue a difference between
    // their cells comes from the share of rows behind them.
    view->setScheme(AlignmentView::AlignmentScheme::Residues);
    const QImage frame = view->viewport()->grab().toImage();
    const QColor ground = view->palette().color(QPalette::Window);
    // The sum of the differences in red, green and blue: 0 for the background itself, and 60 for
    // (200, 220, 240) on (240, 240, 240).
    const auto distance = [&ground](QColor c) {
        return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
               std::abs(c.blue() - ground.blue());
    };
    // One row in ten is too few: the cell must be the plain background, not a faint colour.
    EXPECT_EQ(consensusColour(view, frame, 0), ground);
    const int all = distance(consensusColour(view, frame, 1));
    const int most = distance(consensusColour(view, frame, 2));
    EXPECT_GT(most, 0);
    EXPECT_GT(all, most);
}

void completionBoxLeavesTheResultInSight(TrialWindow& t) {
    t.openFile(t.writeFile("sh3-4.fa", readAll(dataFile("sh3-4.fa"))));
    QRect box, output;
    // runToEnd would only give the texts of the boxes. Here the places of box and pane are needed
    // while the box is still up, and it is closed with Escape.
    MessageBoxResponder escape([&](QMessageBox* shown) {
        box = shown->frameGeometry();
        Panel* pane = t.probe().panel(Pane::Output);
        // The box's frame is in screen coordinates, so the pane is mapped to the screen before the
        // two are compared.
        output = QRect(pane->mapToGlobal(QPoint()), pane->size());
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    t.probe().radio("fftns1")->click();
    t.probe().commands().run->trigger();
    // The run is over only when the machine has left "running" and nothing is being read or
    // written for the window any more.
    ASSERT_TRUE(
        QTest::qWaitFor([&t] { return !t.window->loading() && !t.inState("running"); }, 120000));
    EXPECT_EQ(escape.texts(), QStringList{"Alignment complete."});
    EXPECT_TRUE(t.inState("idle/output.complete"));
    // An empty rectangle intersects nothing, so without this check a box that never appeared would
    // pass the next one.
    EXPECT_FALSE(box.isEmpty());
    EXPECT_FALSE(box.intersects(output)) << box.x() << "," << box.y() << " over " << output.x();
}

// A new row needs its function above and its entry here; a function that is not listed is not run.
const TrialCase kCases[] = {
    {"EscapeKeepsPastedInput", escapeKeepsPastedInput},
    {"NamesAreFoundInTheResult", namesAreFoundInTheResult},
    {"ANoMatchNoteGoesWithItsSearch", noMatchNoteGoesWithItsViews},
    {"TheFooterSaysWhatTheAlignmentViewHolds", footerSaysWhatTheAlignmentViewHolds},
    {"ZoomTakesEveryKeyboardsKeysAndIsInTheMenu", zoomTakesEveryKeyboardsKeysAndIsInTheMenu},
    {"StopSaysSoAndRemovesTheRunsDirectory", stopSaysSoAndRemovesTheRunsDirectory},
    {"OpenOffersTheFormatsRead", openOffersTheFormatsRead},
    {"TheProgressLineKeepsTheCounterAndTheBarsPlace", progressLineKeepsTheCounterAndTheBarsPlace},
    {"TheMoreMethodsArrowLeavesTheNameWhole", moreMethodsArrowLeavesTheNameWhole},
    {"BoxIconsAreDrawnForTheScreen", boxIconsAreDrawnForTheScreen},
    {"TheConsensusNeedsTheRowsBehindIt", consensusNeedsTheRowsBehindIt},
    {"TheCompletionBoxLeavesTheResultInSight", completionBoxLeavesTheResultInSight},
};

}  // namespace

// Runs once for each entry of the table, each time with a new fixture and so a new window; no row
// depends on what another one did.
TEST_P(Trial, TheWindowDoesWhatTheUserMeant) {
    GetParam().steps(*this);
}

// The generator puts the entry's name in place of an index, so a row can be picked by a name such
// as Window/Trial.TheWindowDoesWhatTheUserMeant/EscapeKeepsPastedInput.
INSTANTIATE_TEST_SUITE_P(Window, Trial, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The commands a newcomer looks for: the grid's context menu, export, Help,
// About and Quit, each in the Menu with its shortcut.
TEST_F(TrialWindow, TheCommandsPeopleLookForAreThereWithTheirKeys) {
    alignFamily();
    AlignmentView* view = probe().outputPane()->view();
    // With this policy Qt builds the context menu from the view's actions, in their order, so
    // checking that list checks the menu.
    EXPECT_EQ(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList context;
    for (const QAction* action : view->actions())
        if (!action->isSeparator()) context << action->text();
    // The view's own commands, then the editing ones.
    EXPECT_EQ(context.mid(0, 7),
              QStringList({"&Copy", "Select &All", "Zoom &In", "Zoom &Out", "&Reset Zoom",
                           "&Export Image...", "Export &Visible Part..."}));
    // Separators were left out of the list, so the editing commands follow directly at index 7.
    EXPECT_EQ(context.mid(7, 4), QStringList({"&Undo", "&Redo", "&Insert gap", "&Delete"}));
    AlignmentCommands* commands = probe().outputPane()->commands();
    EXPECT_FALSE(commands->copy->isEnabled());  // nothing selected yet
    // On a name, the menu's commands act on its row: a right click selects it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, view->cellRect(2, 0).center().y()),
                      QPointF(), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    // The press was at x = 8, over the names, and at the middle of row 2, so the selection must
    // span that row from column 0 to the last one.
    EXPECT_EQ(view->selection(), (CellRange{2, 0, 2, view->model()->columnCount() - 1}));
    commands->copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().section('\n', 0, 0), ">G3UG16_LOXAF/462-507");
    commands->selectAll->trigger();
    commands->copy->trigger();
    // Each copied sequence has one header that begins with '>', so four of them mean that the
    // whole family was copied.
    EXPECT_EQ(QApplication::clipboard()->text().count('>'), 4);
    EXPECT_EQ(QApplication::clipboard()->text().section('\n', 0, 0), ">B4N0U2_DROWI/138-183");

    // A name typed without a suffix gets the chosen format's.
    const auto exportAs = [this](QAction* command, const QString& name, const QString& filter) {
        // Plays the user in the save dialog: checks what is proposed, picks the format and returns
        // the name. The old hook is put back after the command, as this one refers to the
        // arguments of the call.
        const widgets::FileDialogHook previous =
            widgets::setFileDialogHook([&](const widgets::FileRequest& request) {
                EXPECT_EQ(request.caption, "Tandelo - Export Image");
                EXPECT_EQ(QFileInfo(request.directory).fileName(), "sh3-4-FFT-NS-1.png");
                // The request may come without a place for the chosen format, so the pointer is
                // tested before it is written to.
                if (request.chosenFilter) *request.chosenFilter = filter;
                return files.filePath(name);
            });
        command->trigger();
        widgets::setFileDialogHook(previous);
    };
    exportAs(commands->exportWhole, "whole", "SVG drawing (*.svg)");
    EXPECT_TRUE(readAll(files.filePath("whole.svg")).contains("<svg"));
    exportAs(commands->exportVisible, "part.png", "PNG image (*.png)");
    const QImage part(files.filePath("part.png"));
    // The visible part is saved at the screen's resolution: a viewport of 800 by 600 at a ratio of
    // 2 gives 1600 by 1200 pixels.
    EXPECT_EQ(part.size(), view->viewport()->size() * view->viewport()->devicePixelRatio());
    {
        MessageBoxResponder ok(QMessageBox::Ok);
        // No folder "missing" was created, so writing fails and the window must say so in a box.
        exportAs(commands->exportWhole, "missing/whole.png", "PNG image (*.png)");
        EXPECT_EQ(ok.texts(), QStringList{"An exception occured:"});
    }

    QStringList listed;
    for (const QAction* action : probe().menu()->actions())
        listed << action->text() + " " + action->shortcut().toString();
    for (const char* entry : {"&Export Image... ", "&Help F1", "&About Tandelo ", "&Quit Ctrl+Q"})
        EXPECT_TRUE(listed.contains(entry)) << entry << " in " << listed.join(", ").toStdString();

    activate();
    // Pressed in the search field, to show that F1 works away from the alignment. The dialog is
    // still open when keyClick returns, so it can be examined and closed here.
    QTest::keyClick(probe().searchWidget(), Qt::Key_F1);
    auto* help = window->findChild<QDialog*>("Help");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const QString guide = help->findChild<QTextBrowser*>()->toPlainText();
    for (const char* command : {"Run: Ctrl+R", "Zoom In: Ctrl++", "Quit: Ctrl+Q", "Help: F1"})
        EXPECT_TRUE(guide.contains(command)) << command;
    help->close();
    QAction* about = window->findChild<QAction*>("about");
    ASSERT_NE(about, nullptr);
    about->trigger();
    const QString credits =
        window->findChild<QDialog*>("About Tandelo")->findChild<QTextBrowser*>()->toPlainText();
    // The engine's version is given only up to the point, so a newer release of the same major
    // version passes.
    for (const char* said : {"MAFFT 7.", "doi:10.1093/molbev/mst010", "BSD 3-Clause"})
        EXPECT_TRUE(credits.contains(said)) << said << " in " << credits.toStdString();

    // Quit asks as a close does: the result is not saved.
    MessageBoxResponder no(QMessageBox::No);
    QTest::keyClick(probe().searchWidget(), Qt::Key_Q, Qt::ControlModifier);
    // Exactly one question is expected, and No must leave the window open.
    EXPECT_EQ(no.texts(), QStringList{"Are you sure you want to quit?"});
    EXPECT_TRUE(window->isVisible());
}
