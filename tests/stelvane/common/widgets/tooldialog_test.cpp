// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/tooldialog.h"
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "support/qtprinters.h"
#include "support/rownames.h"

namespace {

// Drives a ToolDialog through closing, reporting an error and showing message boxes. msgShow() and
// fail() return only once their box is closed, so each test that waits on a box sets up a
// MessageBoxResponder first, and its callback answers while the call under test is still waiting.
// An unforced close asks filterReject(), then perhaps the user, and onReject() runs only if the
// dialog really closes. The dialog has one box open at a time: a newer one closes the older, whose
// msgShow() then returns without a Yes.
const QString quitText = QStringLiteral("Are you sure you want to quit?");

// Counts the calls to the two hooks and lets a test choose what the filter says. As the closing
// cases show, nullopt closes without a question, false keeps the dialog open, and true leaves the
// decision to the user.
class Probe : public ToolDialog {
public:
    std::optional<bool> answer = true;
    int asked = 0;
    int closed = 0;

protected:
    // The comma operator counts the call first and then returns the answer.
    std::optional<bool> filterReject() override { return ++asked, answer; }
    void onReject() override { ++closed; }
};

QList<QMessageBox*> openBoxes(const QWidget& parent) {
    QList<QMessageBox*> boxes;
    // findChildren() searches the whole tree below the parent and also finds closed boxes, hence
    // the test for visibility.
    for (QMessageBox* box : parent.findChildren<QMessageBox*>())
        if (box->isVisible()) boxes << box;
    return boxes;
}

void click(QMessageBox* box, QMessageBox::StandardButton button) {
    // Returns from this helper before a missing button could be dereferenced; the calling test is
    // marked as failed but runs on.
    ASSERT_NE(box->button(button), nullptr);
    box->button(button)->click();
}

// Answers Ok, expecting no other box of the dialog open; one that is would
// wait for ever, so it is closed.
void answerAlone(ToolDialog& dialog, QMessageBox* box) {
    for (QMessageBox* other : openBoxes(dialog)) {
        if (other == box) continue;
        ADD_FAILURE() << "side by side with " << other->text().toStdString();
        // Rejecting the other box ends its wait, so the test reports the failure instead of
        // hanging.
        other->reject();
    }
    click(box, QMessageBox::Ok);
}

using Answer = std::function<void(ToolDialog&, QMessageBox*)>;

void yes(ToolDialog&, QMessageBox* box) {
    click(box, QMessageBox::Yes);
}
void no(ToolDialog&, QMessageBox* box) {
    click(box, QMessageBox::No);
}
void escape(ToolDialog&, QMessageBox* box) {
    // The question has no Cancel button, so Qt takes No, its one button with a negative role, as
    // the answer to Escape.
    QTest::keyClick(box, Qt::Key_Escape);
}
// The question is still open when work from the event loop shows a box.
void newerBox(ToolDialog& dialog, QMessageBox*) {
    // Queued rather than called directly, so that the responder's callback returns first and the
    // box is shown from the event loop in which the question is waiting.
    QMetaObject::invokeMethod(
        &dialog,
        [&dialog] {
            // The box can live on the stack, since msgShow() does not return before it is closed.
            QMessageBox info(QMessageBox::Information, "", "Alignment complete.", QMessageBox::Ok,
                             &dialog);
            dialog.msgShow(&info);
        },
        Qt::QueuedConnection);
}

// One way of trying to close the dialog: filter is what filterReject() returns, force and
// byCloseRequest select the call that is made, and closes is the expected outcome.
struct ClosingRow {
    const char* name;
    std::optional<bool> filter;
    bool force;
    bool byCloseRequest;
    Answer answer;  // empty: no question expected
    bool closes;
};

class ToolDialogClosing : public ::testing::TestWithParam<ClosingRow> {};

TEST_P(ToolDialogClosing, AsksFilterRejectAndTheUserAsTold) {
    const ClosingRow& c = GetParam();
    Probe dialog;
    dialog.setWindowTitle("Tool - From Text");
    dialog.answer = c.filter;
    dialog.show();
    int questions = 0;
    MessageBoxResponder responder([&](QMessageBox* box) {
        // Only the newerBox case brings up a box with another text. answerAlone() then also checks
        // that the question has been closed by that time.
        if (box->text() != quitText) return answerAlone(dialog, box);
        ++questions;
        EXPECT_EQ(box->parent(), &dialog);
        EXPECT_EQ(box->windowTitle(), "Tool - From Text");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Yes);
        if (c.answer) c.answer(dialog, box);
    });

    // A close request goes through close(), as from the window's frame, and must meet the same
    // filter and question as reject().
    if (c.byCloseRequest)
        dialog.close();
    else if (c.force)
        dialog.reject(true);
    else
        dialog.reject();

    EXPECT_EQ(questions, c.answer ? 1 : 0);
    // A forced reject does not consult the filter at all: the Forced row has it say false, and the
    // dialog closes all the same.
    EXPECT_EQ(dialog.asked, c.force ? 0 : 1);
    EXPECT_EQ(dialog.isVisible(), !c.closes);
    // onReject() must run once for a real close and not at all when the dialog stays open.
    EXPECT_EQ(dialog.closed, c.closes ? 1 : 0);
    if (c.closes) {
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(openBoxes(dialog).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolDialogClosing,
    ::testing::Values(ClosingRow{"FilterSaysCloseAtOnce", std::nullopt, false, false, {}, true},
                      ClosingRow{"FilterSaysStay", false, false, false, {}, false},
                      ClosingRow{"AnsweredYes", true, false, false, yes, true},
                      ClosingRow{"AnsweredNo", true, false, false, no, false},
                      ClosingRow{"AnsweredWithEscape", true, false, false, escape, false},
                      ClosingRow{"ClosedByANewerBox", true, false, false, newerBox, false},
                      ClosingRow{"WindowCloseRequestYes", true, false, true, yes, true},
                      ClosingRow{"WindowCloseRequestNo", true, false, true, no, false},
                      ClosingRow{"Forced", false, true, false, {}, true}),
    RowName());

// The advice for an error that does not itself tell the user what to do. It follows the message
// after a blank line, or stands alone if the message is empty.
const QString kGeneralAdvice = "Check the files and settings involved, then try again.";

// The fail function makes the call under test, and informative is the exact text expected below
// the box's fixed heading.
struct FailRow {
    const char* name;
    std::function<void(ToolDialog&)> fail;
    QString informative;
};

class ToolDialogFailing : public ::testing::TestWithParam<FailRow> {};

TEST_P(ToolDialogFailing, ShowsTheErrorsMessageAndReturnsOnceDismissed) {
    const FailRow& c = GetParam();
    ToolDialog dialog;
    dialog.setWindowTitle("Tool");
    dialog.show();
    // A QPointer turns null when its object is destroyed, which is how the test sees, after fail()
    // has returned, that the box is gone.
    QPointer<QMessageBox> shown;
    MessageBoxResponder responder([&](QMessageBox* box) {
        shown = box;
        EXPECT_EQ(box->parent(), &dialog);
        EXPECT_EQ(box->windowTitle(), "Tool");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->informativeText(), c.informative);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Ok);
        click(box, QMessageBox::Ok);
    });

    // Does not return until the responder has clicked Ok, so the checks below see the state after
    // the answer.
    c.fail(dialog);

    // The heading is the same for every error, and the list having one entry shows that only one
    // box came up.
    EXPECT_EQ(responder.texts(), QStringList{"An exception occured:"});
    EXPECT_TRUE(shown.isNull()) << "the kit's own box is gone once answered";
    EXPECT_TRUE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolDialogFailing,
    ::testing::Values(
        FailRow{"ToolkitError",
                [](ToolDialog& d) { d.fail(stelvane::ValueError("Bad input: 'x'")); },
                "Bad input: 'x'\n\n" + kGeneralAdvice},
        FailRow{"EmptyMessage", [](ToolDialog& d) { d.fail(stelvane::FileError("")); },
                kGeneralAdvice},
        FailRow{"AnyOtherError", [](ToolDialog& d) { d.fail(std::runtime_error("disk full")); },
                "disk full\n\n" + kGeneralAdvice},
        // A message that says what to do is shown as it is.
        FailRow{"ARequestAfterAFullStop",
                [](ToolDialog& d) {
                    // The message already asks the user to install something, so the advice passed
                    // as the second argument is left out.
                    d.fail(
                        stelvane::ValueError("MAFFT is not installed. Install it and try again."),
                        "Unused.");
                },
                "MAFFT is not installed. Install it and try again."},
        FailRow{"ARequestAfterAColon",
                [](ToolDialog& d) {
                    d.fail(
                        std::runtime_error("The disk is full: free some space, then run again."));
                },
                "The disk is full: free some space, then run again."},
        FailRow{"ARequestAfterOr",
                [](ToolDialog& d) {
                    d.fail(
                        std::runtime_error("It may be full, or set TMPDIR to a folder with room."));
                },
                "It may be full, or set TMPDIR to a folder with room."},
        FailRow{"Please",
                [](ToolDialog& d) {
                    d.fail(std::runtime_error("MAFFT internal error, please check logs."));
                },
                "MAFFT internal error, please check logs."},
        // The system's reason names no request, whatever its first word.
        FailRow{"TheCallersAdviceAfterASystemReason",
                [](ToolDialog& d) {
                    // The words after the colon are a reason and not a request, so advice is still
                    // added, and the caller's own takes the place of the general one.
                    d.fail(stelvane::FileError("Cannot write b.fa: Read-only file system"),
                           "Save it elsewhere.");
                },
                "Cannot write b.fa: Read-only file system\n\nSave it elsewhere."}),
    RowName());

TEST(ToolDialog, ANewerBoxClosesTheOpenOneWhoseMsgShowThenReturnsNotYes) {
    ToolDialog dialog;
    dialog.show();
    QMessageBox older(QMessageBox::Question, "", "Cancel ongoing analysis?",
                      QMessageBox::Yes | QMessageBox::No, &dialog);
    // With No as the default, the test can tell a question closed by another box from one answered
    // with its default button.
    older.setDefaultButton(QMessageBox::No);
    QMessageBox newer(QMessageBox::Information, "", "Alignment complete.", QMessageBox::Ok,
                      &dialog);
    QStringList order;
    int newerResult = -1;
    MessageBoxResponder responder([&](QMessageBox* box) {
        if (box == &older) {
            // As a notification queued from another thread would come in.
            QMetaObject::invokeMethod(
                &dialog,
                [&] {
                    // Runs inside the event loop of the older msgShow(), so this inner call has to
                    // return before the outer one can. That is why "newer returned" comes first in
                    // the order.
                    newerResult = dialog.msgShow(&newer);
                    order << "newer returned";
                },
                Qt::QueuedConnection);
            // Leaves the older box unanswered, so that only the newer box can end its wait.
            return;
        }
        answerAlone(dialog, box);
    });

    const int olderResult = dialog.msgShow(&older);
    order << "older returned";

    // Neither button was pressed, and the caller must be able to see that. Code that acts only on
    // Yes then does nothing.
    EXPECT_NE(olderResult, QMessageBox::Yes);
    EXPECT_NE(olderResult, QMessageBox::No);
    EXPECT_EQ(newerResult, QMessageBox::Ok);
    EXPECT_EQ(order, (QStringList{"newer returned", "older returned"}));
    EXPECT_EQ(responder.texts(), (QStringList{"Cancel ongoing analysis?", "Alignment complete."}));
}

TEST(ToolDialog, BoxesShownOneAfterTheOtherAreAnsweredEachInTurn) {
    ToolDialog dialog;
    dialog.show();
    MessageBoxResponder responder(QMessageBox::No);
    for (int i = 0; i < 3; ++i) {
        // Each round has a new box that is destroyed at its end, so a box already answered must
        // not get in the way of the next.
        QMessageBox box(QMessageBox::Question, "", QString::number(i),
                        QMessageBox::Yes | QMessageBox::No, &dialog);
        EXPECT_EQ(dialog.msgShow(&box), QMessageBox::No);
    }
    EXPECT_EQ(responder.texts(), (QStringList{"0", "1", "2"}));
}

// Has no Q_OBJECT macro, so its meta-object is that of QMessageBox and only its C++ type tells the
// two apart.
class DerivedBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
};

TEST(ToolDialog, MsgCloseAllReachesOnlyItsOwnPlainMessageBoxes) {
    ToolDialog dialog;
    // A box inside this widget is a descendant of the dialog but not its direct child, and
    // msgCloseAll() must leave it open.
    QWidget inner(&dialog);
    auto* own = new QMessageBox(&dialog);
    auto* derived = new DerivedBox(&dialog);
    auto* elsewhere = new QMessageBox(&inner);
    auto* closed = new QMessageBox(&dialog);
    // This box is never shown. Its result is set to Yes so that a reject() reaching it would be
    // noticed, as that would change the result to Rejected.
    closed->setResult(QMessageBox::Yes);
    dialog.show();
    // show() returns at once, unlike msgShow(), so the three boxes can be open together. The cast
    // gives the list a single element type.
    for (QMessageBox* box : {own, static_cast<QMessageBox*>(derived), elsewhere}) box->show();

    dialog.msgCloseAll();

    EXPECT_FALSE(own->isVisible());
    // A box closed this way ends as rejected, so whoever waits on it does not take it for a Yes.
    EXPECT_EQ(own->result(), QDialog::Rejected);
    EXPECT_TRUE(derived->isVisible());
    EXPECT_TRUE(elsewhere->isVisible());
    EXPECT_EQ(closed->result(), QMessageBox::Yes) << "a closed box is left alone";
}

}  // namespace
