// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's state machine, driven as the editor and the commands drive it,
// and checked on what the user sees.
#include "window_support.h"

#include "stelvane/common/widgets/tooldialog.h"

using namespace window_support;

namespace {

using Step = std::function<void(WindowTest&, Main&)>;

// One row of the table: the steps run in order on one window, and what the window shows afterwards
// is compared with the expected values. A row lists just the keys it is about, so the two cases on
// long names give the two titles and nothing else.
struct Case {
    // Serves twice: printed when the case fails, and turned into the test's own name where the
    // suite is instantiated.
    const char* name;
    std::vector<Step> steps;
    QMap<QString, QString> expected;
};

// Typed key by key, Return for a line end.
Step type(const char* text) {
    // The step keeps the pointer and reads the text when it runs, long after type() has returned,
    // so the text must outlive the table. The cases pass string literals, which do.
    return [text](WindowTest&, Main& w) {
        const QStringList lines = QString::fromLatin1(text).split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Return goes before each line but the first: ">a\nACDE" is typed as ">a", Return,
            // "ACDE", while "X" sends no Return at all. A text ending in a line end would give an
            // empty last piece, hence a final Return.
            if (i > 0) QTest::keyClick(WindowProbe(w).textInput(), Qt::Key_Return);
            QTest::keyClicks(WindowProbe(w).textInput(), lines[i]);
        }
    };
}
// Empties the editor by a key press, as a user would, so that the window has to notice the edit by
// itself; no action is posted here.
Step clearInput() {
    return [](WindowTest&, Main& w) {
        WindowProbe(w).textInput()->selectAll();
        QTest::keyClick(WindowProbe(w).textInput(), Qt::Key_Delete);
    };
}
// For actions that need no arguments. Done and Fail carry some and need preparation too, so they
// have steps of their own, done() and failed().
Step post(Action action) {
    return [action](WindowTest&, Main& w) { w.postAction(action); };
}
// What the run command does for text input before it posts Run.
Step calc() {
    return [](WindowTest&, Main& w) {
        const QString path = QDir::temp().filePath("from_text");
        // The typed text has no line end after its last line, so one is added. The file has to be
        // written before previewPath is given its path.
        FileIO::open(path, "w")->write(WindowProbe(w).textInput()->toPlainText() + "\n");
        WindowProbe(w).textInput()->previewPath(path, -1, false);
        w.postAction(Action::Calc);
    };
}
// Plays the end of a successful run without waiting for one: it puts a fixed result in the output
// pane, names the strategy and posts Done. The result is the same whatever the input was, so the
// cases check titles, footers and buttons, not the alignment.
Step done() {
    return [](WindowTest&, Main& w) {
        // Has to exist before the action is posted, because the outcome box opens and is answered
        // within postAction. It goes with the step, so a later step that expects a box needs its
        // own.
        MessageBoxResponder ok(QMessageBox::Ok);
        // What the done handler does before it posts Done.
        const QString pre = QDir::temp().filePath("pre");
        FileIO::open(pre, "w")->write(">a\nAC-DE\n>b\nACD--\n");
        WindowProbe(w).textOutput()->previewPath(pre, WindowProbe(w).panes()->previewMax);
        // The cases find this name again between the brackets of the output title, as in "Results
        // [G-INS-i]".
        WindowProbe(w).runs()->analysis().strategy = "G-INS-i";
        WindowProbe(w).textInput()->notifyOnNextUpdate = true;
        w.postAction(Action::Done, {true});
    };
}
// The counterpart of done() for a run that ends in an error. No output is written, since the cases
// expect the log to stay in front.
Step failed() {
    return [](WindowTest&, Main& w) {
        MessageBoxResponder ok(QMessageBox::Ok);
        WindowProbe(w).textInput()->notifyOnNextUpdate = true;
        // A variant holds exactly the type it is made from, so the error is first turned into an
        // ErrorPtr; left as a pointer to RuntimeError, it would be stored as another type.
        w.postAction(Action::Fail,
                     {QVariant::fromValue(ErrorPtr(std::make_shared<RuntimeError>("boom")))});
    };
}
// Each case starts from a fresh window; `open` reads a file the case's test made.
Step open(const QString& name) {
    // The name is joined to the test's directory when the step runs, because the table is built
    // before a test, and so its directory, exists.
    return [name](WindowTest& t, Main& w) {
        WindowProbe(w).open(t.files.filePath(name));
        // Loading goes on after open() returns, so the step waits for its end; otherwise the next
        // step could act on a window that still shows the previous input. A minute without an end
        // fails the case.
        EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.loading(); }, 60000));
    };
}

const QString kName40 = QString(36, 'n') + ".faa";  // 40 characters
// One character over what is shown whole: the title keeps the first 37, here just the n's without
// ".faa", and the three dots bring it back to 40.
const QString kName41 = QString(37, 'n') + ".faa";

// Must stay below the two names, since objects of one source file are initialised in the order
// they are written and the rows copy those names. Building a row touches no window; its steps act
// only when called. In the rows, typed text goes through calc() before Run, while an opened file
// is run directly.
const Case cases[] = {
    {"paste into the empty editor",
     {type(">a\nACDE")},
     {{"title", "Tandelo - From Text"},
      {"input title", "‣ Input - From Text"},
      {"input footer", "Input will be taken from raw text"},
      {"output footer", "Click \"Run\" to align."},
      {"run", "shown enabled"},
      {"save", "shown disabled"}}},
    {"delete all the text",
     {type(">a\nACDE"), clearInput()},
     {{"title", "Tandelo"},
      {"input title", "‣ Input"},
      {"input footer", "Waiting for sequences."},
      {"output footer", "-"},
      {"run", "shown disabled"}}},
    {"open a file",
     {open("sample.fa")},
     {{"title", "Tandelo - sample.fa"},
      {"input title", "‣ Input - sample.fa"},
      {"input footer", "Sequences: 2, Lengths: 4 - 3"},
      {"output footer", "Click \"Run\" to align."},
      {"run", "shown enabled"},
      {"output title", "‣ Output"}}},
    {"a name of 40 characters is shown whole",
     {open(kName40)},
     {{"title", "Tandelo - " + kName40}, {"input title", "‣ Input - " + kName40}}},
    {"a name of 41 characters is cut to 37 and dots",
     {open(kName41)},
     {{"title", "Tandelo - " + QString(37, 'n') + "..."},
      {"input title", "‣ Input - " + QString(37, 'n') + "..."}}},
    {"edit an opened file",
     {open("sample.fa"), type("X")},
     {{"title", "Tandelo - From Text"},
      {"input title", "‣ Input - From Text"},
      {"input footer", "Input will be taken from raw text"}}},
    {"running",
     {open("sample.fa"), post(Action::Run)},
     {{"run", "hidden"},
      {"stop", "shown enabled"},
      {"open", "shown disabled"},
      {"save", "shown disabled"},
      {"subheader", "disabled"},
      {"output footer", "Aligning sequences, please wait..."},
      {"output title", "‣ Progress Log"},
      {"page", "log"},
      {"input", "read-only"},
      {"title", "Tandelo - sample.fa"}}},
    {"open and type are ignored while running",
     {open("sample.fa"), post(Action::Run), post(Action::Open), post(Action::Empty),
      post(Action::Update)},
     {{"run", "hidden"}, {"page", "log"}, {"title", "Tandelo - sample.fa"}}},
    {"done shows the results and the file's footer again",
     {open("sample.fa"), post(Action::Run), done()},
     {{"output title", "‣ Results [G-INS-i]"},
      {"save", "shown enabled"},
      {"run", "shown enabled"},
      {"stop", "hidden"},
      {"open", "shown enabled"},
      {"page", "output"},
      {"input", "writable"},
      {"input footer", "Sequences: 2, Lengths: 4 - 3"},
      {"subheader", "enabled"}}},
    {"raw text: the statistics before the run and again after it",
     {type(">a\nACDE"), calc(), post(Action::Run), done()},
     {{"input footer", "Sequences: 1, Lengths: 4 - 4"},
      {"title", "Tandelo - From Text"},
      {"output title", "‣ Results [G-INS-i]"}}},
    {"edit after a successful run: outdated",
     {type(">a\nACDE"), calc(), post(Action::Run), done(), type("X")},
     {{"output title", "‣ Results [G-INS-i] [outdated]"},
      {"output footer", "Run a new analysis to update results."},
      {"save", "shown enabled"},
      {"input footer", "Input will be taken from raw text"}}},
    {"delete all after results: the results stay",
     {type(">a\nACDE"), calc(), post(Action::Run), done(), clearInput()},
     {{"output title", "‣ Results [G-INS-i]"},
      {"save", "shown enabled"},
      {"output footer", "-"},
      {"run", "shown disabled"},
      {"title", "Tandelo"}}},
    {"open a file while results are shown",
     {open("sample.fa"), post(Action::Run), done(), open("other.fa")},
     {{"output title", "‣ Output"}, {"save", "shown disabled"}, {"title", "Tandelo - other.fa"}}},
    {"cancel the first run",
     {open("sample.fa"), post(Action::Run), post(Action::Cancel)},
     {{"output title", "‣ Output"},
      {"output footer", "Click \"Run\" to align."},
      {"page", "output"},
      {"run", "shown enabled"},
      {"stop", "hidden"},
      {"input", "writable"}}},
    {"cancel a run started from outdated results",
     {type(">a\nACDE"), calc(), post(Action::Run), done(), type("X"), calc(), post(Action::Run),
      post(Action::Cancel)},
     {{"output title", "‣ Results [G-INS-i] [outdated]"},
      {"page", "output"},
      {"output footer", "Run a new analysis to update results."},
      {"save", "shown enabled"}}},
    {"a failed run keeps the log in front",
     {open("sample.fa"), post(Action::Run), failed()},
     {{"output title", "‣ Progress Log"},
      {"page", "log"},
      {"save", "shown disabled"},
      {"output footer", "An error occured, please check the logs for details."},
      {"run", "shown enabled"}}},
    {"an edit after a failed run leaves the output side alone",
     {open("sample.fa"), post(Action::Run), failed(), type("X")},
     {{"output title", "‣ Progress Log"},
      {"page", "log"},
      {"save", "shown disabled"},
      {"output footer", "Click \"Run\" to align."},  // the text input's own hint
      {"title", "Tandelo - From Text"},
      {"input", "writable"}}},
    {"done, fail and cancel are ignored while idle",
     {open("sample.fa"), done(), failed(), post(Action::Cancel)},
     {{"output title", "‣ Output"}, {"save", "shown disabled"}, {"page", "output"}}},
};

// WindowTest brings the window and the temporary files, and the interface adds GetParam(). The
// interface is used because the fixture already has a base that is a test.
class MachineCases : public WindowTest, public ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_F(WindowTest, StartsInItsInitialConfiguration) {
    EXPECT_EQ(differences(viewOf(*window), kInitialView), QStringList());
    for (const char* name :
         {"idle", "idle/input", "idle/input.none", "idle/output", "idle/output.none"})
        EXPECT_TRUE(inState(name)) << name;
    // Together with the five names above, the count shows that no further state is active. Input
    // and output are regions active side by side, each with one state inside, and both count along
    // with idle.
    EXPECT_EQ(probe().machine()->configuration().size(), 5);
}

TEST_P(MachineCases, ShowsWhatTheEventsLeadTo) {
    // Records of 4 and 3 letters, which the cases expect as "Sequences: 2, Lengths: 4 - 3". The
    // files are made before the steps run, whether or not the case opens them.
    writeFile("sample.fa", ">a\nACDE\n>b\nACD\n");
    writeFile("other.fa", ">c\nAC\n");
    writeFile(kName40, ">a\nAC\n");
    writeFile(kName41, ">a\nAC\n");
    const Case& c = GetParam();
    for (const Step& step : c.steps) step(*this, *window);
    EXPECT_EQ(differences(viewOf(*window), c.expected), QStringList()) << c.name;
}

// Test names may hold only letters, digits and underscores, so other characters become
// underscores: "raw text: the statistics" gives "raw_text__the_statistics". Two cases whose names
// differ only in such characters would collide.
INSTANTIATE_TEST_SUITE_P(Window, MachineCases, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name)) name += std::isalnum(ch) ? ch : '_';
    return name;
});

TEST_F(WindowTest, OutcomeBoxesShowWhileTheRunningConfigurationIsStillVisible) {
    openFile(writeFile("sample.fa", ">a\nACDE\n"));
    // Both outcomes use the same window, so the second run starts from the results of the first.
    for (const bool succeeded : {true, false}) {
        window->postAction(Action::Run);
        QMap<QString, QString> atBox;
        QString boxTitle;
        MessageBoxResponder answer([&](QMessageBox* box) {
            // The view is taken while the box is open; once postAction returns, the window has
            // already moved on to its idle look.
            atBox = viewOf(*window);
            boxTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        if (succeeded)
            window->postAction(Action::Done, {true});
        else
            window->postAction(
                Action::Fail,
                {QVariant::fromValue(ErrorPtr(std::make_shared<FileError>("Cannot open x")))});
        EXPECT_EQ(answer.texts(),
                  QStringList{succeeded ? "Alignment complete." : "An exception occured:"});
        EXPECT_EQ(boxTitle, "Tandelo - sample.fa");
        EXPECT_EQ(atBox.value("stop"), "shown enabled");
        EXPECT_EQ(atBox.value("page"), "log");
        // With the box answered the run is over, and the output state tells success from failure.
        EXPECT_TRUE(inState(succeeded ? "idle/output.complete" : "idle/output.failed"));
    }
}

TEST_F(WindowTest, TheFailureBoxCarriesTheErrorsMessage) {
    openFile(writeFile("sample.fa", ">a\nACDE\n"));
    window->postAction(Action::Run);
    QString informative;
    MessageBoxResponder answer([&](QMessageBox* box) {
        informative = box->informativeText();
        box->accept();
    });
    window->postAction(
        Action::Fail, {QVariant::fromValue(ErrorPtr(std::make_shared<ValueError>("Bad letters")))});
    // A message that does not say what to do is followed by what to do after a failed run.
    EXPECT_EQ(informative, "Bad letters\n\n" + Main::runAdvice);
    // A new run is needed first, as Fail is ignored while idle. The responder above is still in
    // place and overwrites the message with that of the second box.
    window->postAction(Action::Run);
    window->postAction(Action::Fail, {QVariant::fromValue(ErrorPtr(std::make_shared<ValueError>(
                                         "Bad letters: remove them and run again.")))});
    EXPECT_EQ(informative, "Bad letters: remove them and run again.");
}

TEST_F(WindowTest, CloseWhileRunningOffersToCancelAndNeverCloses) {
    openFile(writeFile("sample.fa", ">a\nACDE\n"));
    window->postAction(Action::Run);
    {
        // Each responder lives in a block of its own, so that it is gone before the next one
        // answers differently.
        MessageBoxResponder no(QMessageBox::No);
        window->reject();
        EXPECT_EQ(no.texts(), QStringList{"Cancel ongoing analysis?"});
    }
    EXPECT_TRUE(inState("running"));
    EXPECT_TRUE(window->isVisible());
    {
        MessageBoxResponder escape([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        window->reject();
    }
    EXPECT_TRUE(inState("running"));
    {
        // Return takes the default answer, which is No.
        MessageBoxResponder enter([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        window->reject();
    }
    EXPECT_TRUE(inState("running"));
    {
        MessageBoxResponder yes(QMessageBox::Yes);
        // Yes ends the run but leaves the window open; closing it takes a second request, which
        // asks another question.
        window->reject();
    }
    EXPECT_TRUE(inState("idle"));
    EXPECT_TRUE(window->isVisible());
    {
        MessageBoxResponder no(QMessageBox::No);
        window->reject();
        EXPECT_EQ(no.texts(), QStringList{"Are you sure you want to quit?"});
    }
    EXPECT_TRUE(window->isVisible());
    MessageBoxResponder yes(QMessageBox::Yes);
    window->reject();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, AlignmentCompleteClosesAnOpenCancelQuestionWhichThenCountsAsNo) {
    openFile(writeFile("sample.fa", ">a\nACDE\n"));
    window->postAction(Action::Run);
    // Called for both boxes, which it tells apart by their text. The question gets no click:
    // posting Done from inside it opens the outcome box while the question is still pending.
    MessageBoxResponder answer([this](QMessageBox* box) {
        if (box->text() == "Cancel ongoing analysis?")
            window->postAction(Action::Done, {true});  // the run ends while the user hesitates
        else
            box->button(QMessageBox::Ok)->click();
    });
    probe().commands().stop->trigger();
    EXPECT_EQ(answer.texts(), QStringList({"Cancel ongoing analysis?", "Alignment complete."}));
    // The finished run is kept as complete, which it would not be had the closed question been
    // taken as Yes before Done was handled.
    EXPECT_TRUE(inState("idle/output.complete"));
    EXPECT_TRUE(inState("idle/input.file"));
}

TEST_F(WindowTest, HistoryRestoresTheInnermostInputStateAndTheOutputState) {
    openFile(writeFile("sample.fa", ">a\nACDE\n"));
    window->postAction(Action::Run);
    window->postAction(Action::Cancel);
    EXPECT_TRUE(inState("idle/input.file"));
    EXPECT_TRUE(inState("idle/output.none"));
    // The edit turns the file input into raw text, and the lines after it repeat what calc() does,
    // so that the input rests in a state nested one level deeper.
    QTest::keyClicks(probe().textInput(), "X");
    FileIO::open(QDir::temp().filePath("from_text"), "w")
        ->write(probe().textInput()->toPlainText() + "\n");
    probe().textInput()->previewPath(QDir::temp().filePath("from_text"), -1, false);
    window->postAction(Action::Calc);
    window->postAction(Action::Run);
    {
        MessageBoxResponder ok(QMessageBox::Ok);
        window->postAction(Action::Fail,
                           {QVariant::fromValue(ErrorPtr(std::make_shared<RuntimeError>("x")))});
    }
    EXPECT_TRUE(inState("idle/input.raw.calculated"));
    EXPECT_TRUE(inState("idle/output.failed"));
    window->postAction(Action::Run);
    window->postAction(Action::Cancel);
    // Remembering just the raw state would not be enough here: the calculated state within it has
    // to come back as well.
    EXPECT_TRUE(inState("idle/input.raw.calculated"));
    EXPECT_TRUE(inState("idle/output.failed"));
    // The restored failed state brings its own page with it, so the log is in front, whereas
    // cancelling a first run leads back to the output page.
    EXPECT_EQ(viewOf(*window).value("page"), "log");
}
