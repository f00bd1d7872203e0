// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The input editor: the user's sequences, typed, pasted, dropped or opened.
// Its changes become the window events Empty and Update; a dropped file goes
// to the window's open command.
//
//   auto* input = new TextEditInput(window);   // window implements InputWindow
//   input->notifyOnNextUpdate = true;          // re-armed by the window after an open or a run
//   input->setLocked(true);                    // a run in progress: nothing changes the input
//
// A preview cut at its limit is read-only: the file, not the top shown, is
// the input. Delete still empties the editor.

#include "stelvane/tandelo/gui/inputwindow.h"
#include "stelvane/tandelo/gui/seqedit.h"

namespace stelvane::tandelo {

class TextEditInput : public SeqEdit {
    Q_OBJECT

public:
    explicit TextEditInput(InputWindow* main, QWidget* parent = nullptr);

    InputWindow* const main;
    bool notifyOnNextUpdate = true;

    void handleInputChange();
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void dropEvent(QDropEvent* event) override;
    void setLocked(bool locked);

protected:
    void replaced() override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void notifyChange();
    bool _locked = false;
};

class TextEditOutput : public SeqEdit {
    Q_OBJECT

public:
    explicit TextEditOutput(QWidget* parent = nullptr);
};

}  // namespace stelvane::tandelo
