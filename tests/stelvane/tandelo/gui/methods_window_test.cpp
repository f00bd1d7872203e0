// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The strategy strip's further methods: chosen from its menu, run with the
// engine and saved as the `mafft` command writes them; and the question asked
// before an input too large for the memory runs.
#include "window_support.h"

#include "stelvane/common/widgets/filedialogs.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/gui/methodbutton.h"
#include "support/coresupport.h"

#include <QMenu>

using namespace window_support;
using testing_support::dataFile;
using testing_support::mafftCommand;
using testing_support::readAll;

namespace {

// Finds an entry of the method menu by the key kept in its data, not by its text, which also
// carries advice. Returns null for an unknown key; the callers use the result unchecked, so they
// must pass a key the menu has.
QAction* menuEntry(Main& window, const QString& key) {
    for (QAction* entry : WindowProbe(window).moreMethods()->menu()->actions())
        if (entry->data().toString() == key) return entry;
    return nullptr;
}

}  // namespace

TEST_F(WindowTest, AFurtherMethodRunsAndSavesTheBytesOfItsMafftCommand) {
    EXPECT_EQ(probe().moreMethods()->text(), "More...");
    QStringList offered;
    for (QAction* entry : probe().moreMethods()->menu()->actions())
        offered << entry->data().toString();
    // Keys in menu order. The strip's own strategies, auto, fftns1 and ginsi, are not repeated
    // here.
    EXPECT_EQ(offered, QStringList({"linsi", "einsi", "fftnsi", "fftnsi2", "fftns2", "nwns2",
                                    "nwnsi", "parttree", "nwparttree"}));
    // Each entry carries its advice where the user reads it.
    EXPECT_TRUE(menuEntry(*window, "linsi")->text().contains(findMethod("linsi")->advice));

    const QString input = writeFile("sh3-4.fa", readAll(dataFile("sh3-4.fa")));
    openFile(input);
    menuEntry(*window, "linsi")->trigger();
    EXPECT_EQ(probe().moreMethods()->text(), "L-INS-i");
    EXPECT_TRUE(probe().moreMethods()->isChecked());
    // Asserted so that the loop below cannot pass by running over an empty list.
    ASSERT_EQ(probe().radios().size(), 3);
    for (const QRadioButton* button : probe().radios()) EXPECT_FALSE(button->isChecked());

    {
        // Set up before the run is triggered, so that it is there to answer the box that ends the
        // run.
        MessageBoxResponder ok(QMessageBox::Ok);
        probe().commands().run->trigger();
        // Both conditions count: while the window is still loading, the run may not have reached
        // its running state, and its absence alone would end the wait too early.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !window->loading() && !inState("running"); }, 120000));
        EXPECT_EQ(ok.texts(), QStringList{"Alignment complete."});
    }
    // The reference comes from the command itself, with the method's options and the same input
    // file. The shown text and the saved file are both held against it.
    const QByteArray expected = mafftCommand(findMethod("linsi")->mafftOptions, input);
    EXPECT_EQ(viewOf(*window).value("output title"), "‣ Results [L-INS-i]");
    EXPECT_EQ(probe().textOutput()->toPlainText(), QString::fromUtf8(expected));

    QString proposed;
    const QString saved = files.filePath("saved.fas");
    // Takes the place of the save dialog: it notes the proposed path and answers with another one.
    // It refers to local variables, so the previous hook is put back right after the save.
    auto previous = widgets::setFileDialogHook([&](const widgets::FileRequest& request) {
        proposed = request.directory;
        return saved;
    });
    probe().commands().save->trigger();
    widgets::setFileDialogHook(previous);
    // The proposal joins the input's folder and base name with the method's name: sh3-4.fa becomes
    // sh3-4-L-INS-i.fas.
    EXPECT_EQ(proposed, files.path() + "/sh3-4-L-INS-i.fas");
    EXPECT_EQ(readAll(saved), expected);

    // A strategy button takes the choice back; the further method stays named.
    probe().radio("ginsi")->click();
    EXPECT_FALSE(probe().moreMethods()->isChecked());
    EXPECT_TRUE(probe().radio("ginsi")->isChecked());
    EXPECT_EQ(probe().moreMethods()->text(), "L-INS-i");
}

// One way through the memory question: the method chosen, the answer given, whether the question
// is expected, and whether the run goes through.
struct LargeInputCase {
    const char* name;
    const char* method;  // a strip button's key, or a further method's
    QMessageBox::StandardButton answer;
    bool asked;
    bool runs;
};

class LargeInputTest : public WindowTest, public testing::WithParamInterface<LargeInputCase> {};

TEST_P(LargeInputTest, TheUserDecidesBeforeTheEngineStarts) {
    const LargeInputCase& c = GetParam();
    // Far less than any method but PartTree asks for.
    probe().runs()->memoryAvailable = [] { return qint64(1024); };
    openFile(writeFile("sh3-4.fa", readAll(dataFile("sh3-4.fa"))));
    // A key without a button on the strip gives null here and is looked up in the menu instead.
    if (QRadioButton* button = probe().radioOrNull(c.method))
        button->click();
    else
        menuEntry(*window, c.method)->trigger();
    MessageBoxResponder responder(c.answer);
    probe().commands().run->trigger();
    // Also ends for a declined run, which is neither loading nor running.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !window->loading() && !inState("running"); }, 120000));
    const QStringList texts = responder.texts();
    // The question is told from the closing message by its mention of PartTree. It comes first if
    // it comes at all, and the empty check guards first().
    const bool asked = !texts.isEmpty() && texts.first().contains("PartTree");
    EXPECT_EQ(asked, c.asked) << texts.join('|').toStdString();
    if (asked) {
        EXPECT_TRUE(texts.first().startsWith("4 sequences need about")) << texts.first();
    }
    EXPECT_EQ(texts.contains("Alignment complete."), c.runs) << texts.join('|').toStdString();
    // A declined run must not have started a child process; after a finished one the child is
    // still there to be seen.
    EXPECT_EQ(probe().runs()->child() != nullptr, c.runs);
}

// Covers a refusal, an acceptance and a method that fits the memory. The last argument names each
// test after its case, so the names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Window, LargeInputTest,
    testing::Values(LargeInputCase{"AutoDeclined", "auto", QMessageBox::No, true, false},
                    LargeInputCase{"FurtherMethodAccepted", "fftns2", QMessageBox::Yes, true, true},
                    LargeInputCase{"PartTreeNeverAsked", "parttree", QMessageBox::Ok, false, true}),
    [](const testing::TestParamInfo<LargeInputCase>& info) { return info.param.name; });
