// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's commands end to end, with the real engine: open, run, save, find.
#include "window_support.h"

#include "stelvane/common/widgets/filedialogs.h"
#include "support/coresupport.h"
#include "support/signalwait.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

using namespace window_support;
using testing_support::dataFile;
using testing_support::kFftns1;
using testing_support::kGinsi;
using testing_support::mafftCommand;
using testing_support::readAll;
using widgets::FileRequest;

namespace {

// Answers the file dialogs with `answer` and records what they were asked.
struct FileDialogs {
    // Installs the hook for the object's lifetime and keeps the one it replaces. The hook captures
    // this, so the object has to stay where it was built. Inside the lambda a bare answer would
    // name the constructor's parameter, already moved from and not captured, hence this->answer.
    explicit FileDialogs(QString answer) : answer(std::move(answer)) {
        previous = widgets::setFileDialogHook([this](const FileRequest& request) {
            requests.push_back(request);
            return this->answer;
        });
    }
    // Puts back the hook found at construction, so objects in nested scopes unwind in the right
    // order and no later dialog reaches a destroyed one.
    ~FileDialogs() { widgets::setFileDialogHook(previous); }
    // Returned for every request; a null string plays the user cancelling the dialog.
    QString answer;
    // One entry for each dialog shown, so its size also tells whether a command asked once.
    std::vector<FileRequest> requests;
    widgets::FileDialogHook previous;
};

// The width of an alignment in FASTA: its first record's letters and gaps.
QString columnsOf(const QByteArray& fasta) {
    // Skips the first header line, then cuts at the next '>'. For ">a\nAC-\nD\n>b\nACDE\n" that
    // leaves "AC-\nD\n": six characters less two line ends gives 4. Gaps count, line ends do not.
    const QByteArray first = fasta.mid(fasta.indexOf('\n') + 1).split('>').first();
    return "Columns: " + QString::number(first.size() - first.count('\n'));
}

// Gives -1 without a selection, because 0 is a valid place for a match to start.
int selectionStart(const QPlainTextEdit* view) {
    return view->textCursor().hasSelection() ? view->textCursor().selectionStart() : -1;
}

}  // namespace

// The steps build on each other: saving and finding both use the result of the run, and the
// footers checked depend on what was done just before.
TEST_F(WindowTest, OpenRunSaveAndFindWithTheEngine) {
    const QString input = writeFile("sh3-4.fa", readAll(dataFile("sh3-4.fa")));
    {
        FileDialogs dialog(input);
        probe().commands().open->trigger();
        ASSERT_EQ(dialog.requests.size(), 1u);
        EXPECT_EQ(dialog.requests[0].kind, FileRequest::Open);
        EXPECT_EQ(dialog.requests[0].caption, "Tandelo - Open File");
        // With no file opened yet, the dialog starts in the working directory; once there is an
        // input, saving starts beside it instead.
        EXPECT_EQ(dialog.requests[0].directory, QDir::currentPath());
        EXPECT_TRUE(dialog.requests[0].filter.endsWith(";;All Files (*)"));
        settle();
    }
    EXPECT_EQ(viewOf(*window).value("input footer"), "Sequences: 4, Lengths: 48 - 46");
    EXPECT_EQ(probe().document()->file(), input);

    QString logAtBox;
    // When the outcome reaches the machine, before any box's own event loop runs.
    QObject::connect(probe().state("running"), &QState::exited, window.get(),
                     [&] { logAtBox = probe().textLogger()->toPlainText(); });
    {
        // Has to exist before the run is triggered: the outcome box appears while the test waits
        // below, and is answered from here.
        MessageBoxResponder ok(QMessageBox::Ok);
        probe().radio("ginsi")->click();
        probe().commands().run->trigger();
        // The wait keeps the event loop turning, so the run can finish and its box be answered; it
        // ends when the machine leaves the running state or after two minutes.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !inState("running"); }, 120000));
        EXPECT_EQ(ok.texts(), QStringList{"Alignment complete."});
    }
    // The child's last lines are in the log before its outcome is shown.
    EXPECT_TRUE(logAtBox.contains("Strategy: G-INS-i\n")) << logAtBox;
    EXPECT_TRUE(logAtBox.contains("Results: " + probe().runs()->analysis().results)) << logAtBox;
    const QByteArray expected = mafftCommand(kGinsi, input);
    EXPECT_EQ(probe().textOutput()->toPlainText(), QString::fromUtf8(expected));
    // The lengths count residues; the width follows.
    ASSERT_EQ(columnsOf(">a\nAC-\nD\n>b\nACDE\n"), "Columns: 4");
    // An empty list is the pass; otherwise the failure prints the entries that differ.
    EXPECT_EQ(differences(viewOf(*window), {{"output title", "‣ Results [G-INS-i]"},
                                            {"output footer", "Sequences: 4, Lengths: 48 - 46, " +
                                                                  columnsOf(expected)},
                                            {"save", "shown enabled"},
                                            {"page", "output"}}),
              QStringList());

    // The names hold no quote, a single quote and a double quote. The order matters: the footer
    // checked after the loop is the one left by the last name.
    for (const QString name : {"out.fas", "it's.fas", "say \"hi\".fas"}) {
        FileDialogs dialog(files.filePath(name));
        probe().commands().save->trigger();
        ASSERT_EQ(dialog.requests.size(), 1u);
        EXPECT_EQ(dialog.requests[0].caption, "Tandelo - Save Analysis");
        // Beside the input file.
        EXPECT_EQ(dialog.requests[0].directory, files.path() + "/sh3-4-G-INS-i.fas");
        EXPECT_TRUE(dialog.requests[0].filter.startsWith("Fasta sequence (*.fas"));
        EXPECT_EQ(readAll(files.filePath(name)), expected);
    }
    const QString saved = "Saved aligned sequence to file: ";
    // The footer puts the name in single quotes, unless the name holds a single quote itself: then
    // double quotes go around it, as for it's.fas below.
    EXPECT_EQ(probe().panel(Pane::Output)->labelFoot->text(), saved + "'say \"hi\".fas'");
    FileDialogs quoted(files.filePath("it's.fas"));
    probe().commands().save->trigger();
    EXPECT_EQ(probe().panel(Pane::Output)->labelFoot->text(), saved + "\"it's.fas\"");

    // RKGD: twice in the input, twice in the output; the third search wraps.
    probe().searchWidget()->setText("RKGD");
    // Where each search landed, as input start and output start, so that one comparison covers
    // both views.
    std::vector<std::pair<int, int>> found;
    QSignalSpy applied(window.get(), &Main::findApplied);
    for (int i = 0; i < 3; ++i) {
        probe().commands().findNext->trigger();
        // The spy keeps earlier signals, so search number i + 1 is done when the count reaches i +
        // 1. The selections are read only after that.
        ASSERT_TRUE(testing_support::waitForCount(applied, i + 1, 10000));
        found.emplace_back(selectionStart(probe().textInput()),
                           selectionStart(probe().textOutput()));
        EXPECT_EQ(probe().textInput()->textCursor().selectedText(), "RKGD");
        EXPECT_EQ(probe().textOutput()->textCursor().selectedText(), "RKGD");
    }
    EXPECT_LT(found[0].first, found[1].first);
    // Equal pairs mean that both views wrapped to their first match, not just one of them.
    EXPECT_EQ(found[2], found[0]);
    probe().searchWidget()->clear();
    // Return with an empty search text sends both views back to the start and drops the selection.
    QTest::keyClick(probe().searchWidget(), Qt::Key_Return);
    EXPECT_EQ(probe().textInput()->textCursor().position(), 0);
    EXPECT_EQ(probe().textOutput()->textCursor().position(), 0);
    EXPECT_FALSE(probe().textInput()->textCursor().hasSelection());
}

TEST_F(WindowTest, PastedTextRunsFromItsOwnFileWithOneLineFeedAdded) {
    QByteArray text = readAll(dataFile("sh3-4.fa"));
    QApplication::clipboard()->setText(QString::fromUtf8(text));
    probe().textInput()->paste();
    EXPECT_EQ(viewOf(*window).value("input footer"), "Input will be taken from raw text");
    QString footerWhileRunning;
    // The footer has to be caught during the run, as it cannot be read once runToEnd has returned.
    // A change of the stop action serves as the moment to look, and the isNull test keeps the
    // first footer seen.
    QObject::connect(probe().commands().stop, &QAction::changed, window.get(), [&] {
        if (inState("running") && footerWhileRunning.isNull())
            footerWhileRunning = viewOf(*window).value("input footer");
    });
    EXPECT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    EXPECT_EQ(footerWhileRunning, "Sequences: 4, Lengths: 48 - 46");
    const QString fromText = probe().runs()->analysis().results + "/from_text";
    EXPECT_EQ(readAll(fromText), text + "\n");  // the text ends with one already
    // The expected result is made from the file the run itself read, extra line feed included, not
    // from the original data file.
    EXPECT_EQ(probe().textOutput()->toPlainText(),
              QString::fromUtf8(mafftCommand(kFftns1, fromText)));
    EXPECT_EQ(viewOf(*window).value("input footer"), "Sequences: 4, Lengths: 48 - 46");

    FileDialogs dialog{QString()};  // cancelled: nothing happens
    probe().commands().save->trigger();
    ASSERT_EQ(dialog.requests.size(), 1u);
    // Pasted text has no file name to take a stem from, so the proposal starts with "sequence".
    EXPECT_EQ(QFileInfo(dialog.requests[0].directory).fileName(), "sequence-FFT-NS-1.fas");
    // Still the footer of the run: a cancelled save writes no "Saved" message over it.
    EXPECT_EQ(viewOf(*window).value("output footer"),
              "Sequences: 4, Lengths: 48 - 46, " +
                  columnsOf(probe().textOutput()->toPlainText().toUtf8()));
}

TEST_F(WindowTest, SaveProposesTheStemWithoutTheLastSuffixAndSurvivesAFailedCopy) {
    openFile(writeFile("data.tar.fas", readAll(dataFile("sh3-4.fa"))));
    ASSERT_EQ(runToEnd("ginsi"), QStringList{"Alignment complete."});
    const QString footer = viewOf(*window).value("output footer");
    {
        // The folder does not exist, so the copy fails after the dialog has been answered.
        FileDialogs dialog(files.filePath("missing/folder/out.fas"));
        MessageBoxResponder ok(QMessageBox::Ok);
        probe().commands().save->trigger();
        // Only .fas is dropped from data.tar.fas: the stem is data.tar, and the strategy follows
        // it.
        EXPECT_EQ(QFileInfo(dialog.requests.at(0).directory).fileName(), "data.tar-G-INS-i.fas");
        EXPECT_EQ(ok.texts(), QStringList{"An exception occured:"});
    }
    // The failure leaves footer and command as they were, which lets the second save below succeed
    // with the same result.
    EXPECT_EQ(viewOf(*window).value("output footer"), footer);
    EXPECT_EQ(viewOf(*window).value("save"), "shown enabled");
    FileDialogs dialog(files.filePath("out.fas"));
    probe().commands().save->trigger();
    EXPECT_EQ(readAll(files.filePath("out.fas")), mafftCommand(kGinsi, probe().document()->file()));
}

TEST_F(WindowTest, ADroppedFileIsOpenedAndAnUnreadableOneChangesNothing) {
    // Typed text gives the failed open something to lose; the text, the title and the state are
    // all checked against it.
    QTest::keyClicks(probe().textInput(), ">typed");
    MessageBoxResponder ok(QMessageBox::Ok);
    openFile(files.filePath("absent.fa"));
    EXPECT_EQ(ok.texts(), QStringList{"An exception occured:"});
    EXPECT_EQ(probe().textInput()->toPlainText(), ">typed");
    EXPECT_TRUE(probe().document()->file().isNull());
    EXPECT_TRUE(inState("idle/input.raw.unknown"));
    EXPECT_EQ(viewOf(*window).value("title"), "Tandelo - From Text");

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(writeFile("dropped.fa", ">a\nACDE\n"))});
    // The event is built by hand and passed straight to the view, so no real drag is needed. It
    // holds only a pointer to data, which therefore has to outlive it.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    probe().textInput()->dropEvent(&drop);
    // Opened after the drop event has returned, not inside it.
    EXPECT_TRUE(probe().document()->file().isNull());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !probe().document()->file().isNull(); }, 10000));
    settle();
    EXPECT_EQ(viewOf(*window).value("title"), "Tandelo - dropped.fa");
    EXPECT_EQ(probe().textInput()->toPlainText(), ">a\nACDE\n");
    EXPECT_TRUE(inState("idle/input.file"));
}

TEST_F(WindowTest, OpeningShowsTheBusyCursorWhileTheTextLoads) {
    // Stays empty if the text never changes under an override cursor, and an empty optional does
    // not equal WaitCursor, so the check below then fails.
    std::optional<Qt::CursorShape> during;
    QObject::connect(probe().textInput(), &QPlainTextEdit::textChanged, window.get(), [&] {
        if (QGuiApplication::overrideCursor()) during = QGuiApplication::overrideCursor()->shape();
    });
    openFile(writeFile("a.fa", ">a\nACDE\n"));
    EXPECT_EQ(during, Qt::WaitCursor);
    // A null pointer means that no override is left once the file is open.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(WindowStart, TheStartHookOpensItsFileOnceTheMachineRuns) {
    QTemporaryDir dir;
    const QString path = dir.filePath("start.fa");
    FileIO::open(path, "w")->writeBytes(">a\nACDE\n>b\nAC\n");
    bool machineRunning = false;
    // The hook notes the machine's state before it opens the file, so being called too early would
    // show as false even if the file were opened later.
    Main window(nullptr, [&](Main* w) {
        machineRunning = WindowProbe(*w).machine()->isRunning();
        WindowProbe(*w).open(path);
    });
    window.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return WindowProbe(window).document()->file() == path; }, 10000));
    EXPECT_TRUE(machineRunning);
    // The lengths give the longest first: ACDE has 4 residues and AC has 2.
    EXPECT_EQ(differences(viewOf(window), {{"title", "Tandelo - start.fa"},
                                           {"input footer", "Sequences: 2, Lengths: 4 - 2"},
                                           {"run", "shown enabled"}}),
              QStringList());
}

TEST_F(WindowTest, SavingNamesQuittingAndMarkupInNamesAreSafe) {
    // A double quote in the input's name would make the dialog read a list of names.
    const QString input = writeFile("dq\"x<b>bold.fa", readAll(dataFile("sh3-4.fa")));
    openFile(input);
    // Plain text keeps the <b> in the file's name as characters; read as rich text it would turn
    // into formatting and vanish from the title.
    EXPECT_EQ(probe().panel(Pane::Input)->labelTitle->textFormat(), Qt::PlainText);
    EXPECT_EQ(probe().panel(Pane::Input)->labelTitle->text(), "‣ Input - dq\"x<b>bold.fa");
    {
        // Escape with nothing to lose: Yes is the default, as before.
        std::optional<QMessageBox::StandardButton> defaultButton;
        // Notes the default button, then rejects the box, which answers the question without
        // quitting. Were no box shown, defaultButton would stay empty and the comparison with Yes
        // would fail.
        MessageBoxResponder no([&](QMessageBox* box) {
            defaultButton = box->standardButton(box->defaultButton());
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            box->reject();
        });
        QTest::keyClick(probe().searchWidget(), Qt::Key_Escape);
        EXPECT_EQ(defaultButton, QMessageBox::Yes);
    }
    ASSERT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    {
        // A result not saved: the question says so and No is the default.
        QString informative;
        std::optional<QMessageBox::StandardButton> defaultButton;
        MessageBoxResponder look([&](QMessageBox* box) {
            informative = box->informativeText();
            defaultButton = box->standardButton(box->defaultButton());
            box->reject();
        });
        QTest::keyClick(probe().searchWidget(), Qt::Key_Escape);
        EXPECT_EQ(informative, "The alignment shown has not been saved: it is lost if you quit.");
        EXPECT_EQ(defaultButton, QMessageBox::No);
        // Rejecting the question keeps the window open, and the result with it.
        EXPECT_TRUE(window->isVisible());
    }
    {
        FileDialogs dialog(files.filePath("typed"));  // typed without a suffix
        probe().commands().save->trigger();
        // Only the double quote is replaced, by an underscore; <b> stays, .fa goes and the
        // strategy is added.
        EXPECT_EQ(QFileInfo(dialog.requests.at(0).directory).fileName(),
                  "dq_x<b>bold-FFT-NS-1.fas");
        EXPECT_EQ(QFileInfo(dialog.requests.at(0).directory).absolutePath(), files.path());
        // The answer was "typed", but the file is found as typed.fas: the suffix is added after
        // the dialog.
        EXPECT_EQ(readAll(files.filePath("typed.fas")), mafftCommand(kFftns1, input));
    }
    EXPECT_FALSE(probe().document()->unsaved());
    {
        // Saved: back to the plain question.
        std::optional<QMessageBox::StandardButton> defaultButton;
        MessageBoxResponder no([&](QMessageBox* box) {
            defaultButton = box->standardButton(box->defaultButton());
            box->reject();
        });
        // Asks the window to close directly this time, without the Escape key, and meets the same
        // question.
        window->reject();
        EXPECT_EQ(defaultButton, QMessageBox::Yes);
    }
    {
        // A failed save says which file and why.
        FileDialogs dialog(files.filePath("missing/out.fas"));
        QString message;
        MessageBoxResponder ok([&](QMessageBox* box) {
            message = box->informativeText();
            box->accept();
        });
        probe().commands().save->trigger();
        // The first line names the full path that was asked for; the reason follows on its own
        // line, in the system's words for a missing folder.
        EXPECT_TRUE(message.startsWith("The alignment could not be saved as " +
                                       files.filePath("missing/out.fas") + ".\n"))
            << message;
        EXPECT_TRUE(message.contains("No such file or directory")) << message;
    }
}
