// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The main window of a tool: asks before quitting, reports errors in a box,
// and keeps at most one of its message boxes open, since every box goes
// through msgShow, which closes the others first.
//
//   class Main : public ToolDialog {
//       std::optional<bool> filterReject() override { return !running(); }
//   };
//   QMessageBox box(QMessageBox::Information, windowTitle(), "Done.", QMessageBox::Ok, this);
//   msgShow(&box);
//
// Tests answer the boxes through a responder, inside the box's own modal loop:
//
//   MessageBoxResponder answer(QMessageBox::No);
//   dialog.reject();  // the quit question is answered No

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class ToolDialog : public QDialog {
    Q_OBJECT

public:
    explicit ToolDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Qt's rejection (window closed, Escape): as reject(false).
    void reject() override;
    // Forced, closes at once; otherwise filterReject decides, and may have
    // the user asked "Are you sure you want to quit?".
    void reject(bool force);
    // onReject, then the dialog closes with the Rejected result.
    void _reject();

    // Rejects the boxes still open whose class is exactly QMessageBox and
    // whose parent is this dialog.
    void msgCloseAll();
    // Closes the other boxes, then runs `dialog` modally and returns what its
    // exec returns: the standard button pressed, or NoButton (never Yes) when
    // a newer box closed it. The box stays the caller's; give it this dialog
    // as parent so that a newer box reaches it. Its texts show as plain text,
    // since they carry file names.
    int msgShow(QMessageBox* dialog);
    // msgShow for a box made for this one question: deleted once answered
    // (unless this dialog went first and took the box with it).
    int msgShowOwned(QMessageBox* box);
    // The failure box with the error's message; returns once dismissed. A
    // message that does not say what to do is followed by `advice`, or by a
    // general line when none is given.
    void fail(const std::exception& exception, const QString& advice = {});
    // Whether a message tells its reader what to do: a sentence or a clause
    // of it starts with a request ("Install MAFFT", "free some space"), or it says please.
    static bool saysWhatToDo(const QString& message);

    // Called with every box that msgShow shows, once its modal loop runs;
    // returns the hook it replaces. For tests: see MessageBoxResponder.
    using MessageBoxHook = std::function<void(QMessageBox*)>;
    static MessageBoxHook setMessageBoxHook(MessageBoxHook hook);

protected:
    // Called once a close is decided, just before the dialog closes.
    virtual void onReject() {}
    // No value: close without asking; false: stay open; true: ask the user.
    virtual std::optional<bool> filterReject() { return true; }
    // What quitting would lose; when there is something, the question says so
    // and defaults to No.
    virtual QString quitWarning() const { return {}; }
};

// Answers every box shown through msgShow while it lives, then puts back the
// hook it found. Built with a button, it clicks that button (or, when the box
// has none such, rejects the box); built with a function, it leaves the
// answer to it. It records the text of each box it saw.
class MessageBoxResponder {
public:
    [[nodiscard]] explicit MessageBoxResponder(QMessageBox::StandardButton button);
    [[nodiscard]] explicit MessageBoxResponder(std::function<void(QMessageBox*)> respond);
    ~MessageBoxResponder();
    MessageBoxResponder(const MessageBoxResponder&) = delete;
    MessageBoxResponder& operator=(const MessageBoxResponder&) = delete;

    const QStringList& texts() const noexcept { return texts_; }

private:
    ToolDialog::MessageBoxHook previous_;
    QStringList texts_;
};

namespace stelvane::widgets {
using ::MessageBoxResponder;
using ::ToolDialog;
}  // namespace stelvane::widgets
