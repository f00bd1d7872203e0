// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/panes.h"

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/tandelo/gui/runprogress.h"
#include "stelvane/tandelo/gui/texteditinput.h"
#include "stelvane/tandelo/gui/texteditlogger.h"

#include <QLabel>
#include <QSplitter>
#include <QStackedLayout>

namespace stelvane::tandelo {

namespace {

// Builds the input and output panes side by side in a splitter and switches what the output one
// shows. Its stack holds the result and the log, one visible at a time, with the run's progress
// below whichever it is. Within the result, the alignment pane chooses between text and grid, and
// both the filling of the text view and the footer follow that choice.
Panel* makePane(QWidget* window, const QString& title) {
    auto* pane = new Panel(window);
    pane->setTitle(title);
    pane->setFooter(QStringLiteral("-"));
    pane->labelFoot->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pane->body->setContentsMargins(0, 0, 0, 0);
    return pane;
}

}  // namespace

Panes::Panes(QWidget* window, InputWindow* input) : QObject(window) {
    textInput_ = new TextEditInput(input);
    input_ = makePane(window, QStringLiteral("‣ Input"));
    input_->body->addWidget(textInput_);

    textOutput_ = new TextEditOutput;
    textLogger_ = new TextEditLogger;
    textLogIO_ = std::make_shared<TextEditLoggerIO>(textLogger_);
    stack_ = new QStackedLayout;
    outputPane_ = new AlignmentPane(
        textOutput_, {QStringLiteral("output/alignmentView"), QStringLiteral("output/scheme")});
    // A result's text goes into its view only while that view is in sight.
    connect(outputPane_, &AlignmentPane::shownChanged, textOutput_,
            [this](QWidget* shown) { textOutput_->holdFill(shown != textOutput_); });
    // The first widget added becomes the stack's current one, so the result is in front until
    // showLog() is called.
    stack_->addWidget(outputPane_);
    stack_->addWidget(textLogger_);
    output_ = makePane(window, QStringLiteral("‣ Output"));
    output_->body->addLayout(stack_);
    runProgress_ = new RunProgress;
    output_->body->addWidget(runProgress_);

    splitter_ = new QSplitter(Qt::Horizontal, window);
    splitter_->addWidget(input_);
    splitter_->addWidget(output_);
    for (int i = 0; i < 2; ++i) {
        // Equal factors share extra width evenly between the panes, and neither can be dragged
        // shut.
        splitter_->setStretchFactor(i, 1);
        splitter_->setCollapsible(i, false);
    }
    splitter_->setStyleSheet(QStringLiteral("QSplitter::handle { height: 8px; }"));
    splitter_->setContentsMargins(8, 4, 8, 4);
}

Panel* Panes::panel(Pane which) const {
    return which == Pane::Input ? input_ : output_;
}

QString Panes::resultFooter() const {
    const QString footer = textOutput_->get_footer_text();
    if (!outputPane_->showsAlignment()) return footer;
    QStringList parts = footer.split(QStringLiteral(", "));
    // Only a part equal to the whole warning goes, so the footer has to be split at the same ", "
    // that joins it again.
    parts.removeAll(SeqEdit::cutWarning);
    return parts.join(QStringLiteral(", "));
}

void Panes::showResult() {
    stack_->setCurrentWidget(outputPane_);
}

void Panes::showLog() {
    stack_->setCurrentWidget(textLogger_);
}

}  // namespace stelvane::tandelo
