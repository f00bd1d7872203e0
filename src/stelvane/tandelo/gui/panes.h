// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window's two panes side by side: the input editor, and the output,
// whose page is the result (an alignment view, its text one toggle away) or
// the run's log with its progress under it.
//
//   auto* panes = new Panes(window, window);
//   layout->addWidget(panes->splitter(), 1);
//   panes->panel(Pane::Output)->setTitle("‣ Progress Log");
//   panes->showLog();

#include "stelvane/common/io/texteditloggerio.h"

#include <QObject>
#include <memory>

class AlignmentPane;
class Panel;
class QSplitter;
class QStackedLayout;
class QWidget;

namespace stelvane::tandelo {

class InputWindow;
class RunProgress;
class TextEditInput;
class TextEditLogger;
class TextEditOutput;

enum class Pane { Input, Output };

class Panes : public QObject {
    Q_OBJECT

public:
    // The widgets are made children of `window`; the input editor posts its events to `input`.
    Panes(QWidget* window, InputWindow* input);

    Panel* panel(Pane which) const;
    QSplitter* splitter() const { return splitter_; }
    TextEditInput* textInput() const { return textInput_; }
    TextEditOutput* textOutput() const { return textOutput_; }
    // The result as an alignment view, with the text view one toggle away.
    AlignmentPane* outputPane() const { return outputPane_; }
    TextEditLogger* textLogger() const { return textLogger_; }
    // What is written here goes into the log.
    const std::shared_ptr<TextEditLoggerIO>& textLogIO() const { return textLogIO_; }
    RunProgress* runProgress() const { return runProgress_; }  // under the log while a run works

    // The most of a file that a text view reads, past which it shows the top
    // only; a test seam too: tests lower it rather than write 50 MiB.
    qsizetype previewMax = 52428800;
    // What the result on show holds, for the output footer: the text view's
    // statistics, without its cut preview's warning while the alignment
    // view, which holds every row, is in front.
    QString resultFooter() const;
    // The output pane's page.
    void showResult();
    void showLog();

private:
    Panel* input_;
    TextEditInput* textInput_;
    TextEditOutput* textOutput_;
    TextEditLogger* textLogger_;
    std::shared_ptr<TextEditLoggerIO> textLogIO_;
    QStackedLayout* stack_;
    AlignmentPane* outputPane_;
    Panel* output_;
    RunProgress* runProgress_;
    QSplitter* splitter_;
};

}  // namespace stelvane::tandelo
