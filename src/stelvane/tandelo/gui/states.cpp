// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// What each state of the window's machine writes when it is entered: first
// its property assignments, then its entry action. Nothing is undone on
// exit, so every setting shows what the state entered last wrote.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/tandelo/gui/runprogress.h"
#include "stelvane/tandelo/gui/texteditinput.h"
#include "stelvane/tandelo/gui/texteditlogger.h"

#include <QAction>
#include <QLabel>
#include <QStackedLayout>
#include <QState>
#include <QStateMachine>

namespace stelvane::tandelo {

// Called to wire up the states, which must already exist. An action's properties are split between
// states: Idle and Running write whether run is visible, the input states whether it is enabled.
// After a run, run therefore comes back enabled or disabled as the last input state left it.
void Main::assignStates() {
    // assignProperty belongs to QState, hence the cast. It is unchecked, so each state named below
    // must really be a QState, not a final or history state.
    const auto st = [this](State which) { return static_cast<QState*>(state(which)); };
    // The entry actions run long after this function has returned, so they must capture its local
    // pointers and noFlags by value. With the window as context, the connections end when it is
    // destroyed.
    const auto onEntry = [this, &st](State which, std::function<void()> entry) {
        connect(st(which), &QState::entered, this, std::move(entry));
    };
    QAction* run = commands_.run;
    QAction* stop = commands_.stop;
    QAction* open = commands_.open;
    QAction* save = commands_.save;
    Panel* input = panes_->panel(Pane::Input);
    Panel* output = panes_->panel(Pane::Output);
    QLabel* outputFoot = output->labelFoot;
    const char* text = "text";
    const QString runHint = QStringLiteral("Click \"Run\" to align.");
    const auto noFlags = [this, input, output] {
        for (Panel* panel : {input, output}) {
            // The flag of a cut preview stays as long as the preview does.
            if (panel == input && panes_->textInput()->overflow) continue;
            panel->setFlag(std::nullopt);
            panel->setFlagTip(std::nullopt);
        }
    };

    st(State::Idle)->assignProperty(run, "visible", true);
    st(State::Idle)->assignProperty(stop, "visible", false);
    st(State::Idle)->assignProperty(open, "enabled", true);
    st(State::Idle)->assignProperty(subheader, "enabled", true);
    // Undoes what entering Running did to the input: the lock set there is lifted only here.
    onEntry(State::Idle, [this] {
        panes_->textInput()->setLocked(false);
        panes_->showResult();
    });

    st(State::InputNone)->assignProperty(run, "enabled", false);
    // Input states write the output's footer as well. Here it becomes a dash, while InputFile and
    // InputRaw put the run hint there, replacing what an earlier output state had written.
    onEntry(State::InputNone, [input, output] {
        input->setFooter(QStringLiteral("Waiting for sequences."));
        output->setFooter(QStringLiteral("-"));
    });
    st(State::InputFile)->assignProperty(run, "enabled", true);
    st(State::InputFile)->assignProperty(outputFoot, text, runHint);
    onEntry(State::InputFile, [this] { panes_->textInput()->notifyOnNextUpdate = true; });
    st(State::InputRaw)->assignProperty(run, "enabled", true);
    st(State::InputRaw)->assignProperty(outputFoot, text, runHint);
    onEntry(State::InputRawUnknown,
            [input] { input->setFooter(QStringLiteral("Input will be taken from raw text")); });
    // The footer text is built at the moment of entry, so the statistics must be in the input view
    // before this state is entered. Later changes to them do not reach the footer from here.
    onEntry(State::InputRawCalculated,
            [this, input] { input->setFooter(panes_->textInput()->get_footer_text()); });

    st(State::OutputNone)->assignProperty(save, "enabled", false);
    onEntry(State::OutputNone, [this, output, noFlags] {
        output->setTitle(QStringLiteral("‣ Output"));
        noFlags();
        panes_->showResult();
    });
    st(State::OutputComplete)->assignProperty(save, "enabled", true);
    // noFlags is not called here, nor in OutputUpdated, so a flag on the output panel outlives
    // entry into these two states. OutputNone, OutputFailed and OutputOpened do clear it.
    onEntry(State::OutputComplete, [this, output] {
        output->setTitle(resultsTitle());
        output->setFooter(panes_->resultFooter());
        panes_->showResult();
    });
    // The footer speaks of the view in front.
    connect(panes_->outputPane(), &AlignmentPane::shownChanged, this, [this, output] {
        // This connection is live in every state, so it has to ask whether the result is current.
        // Without the test, switching views in OutputUpdated would overwrite the hint to run a new
        // analysis.
        if (machine->configuration().contains(state(State::OutputComplete)))
            output->setFooter(panes_->resultFooter());
    });
    st(State::OutputFailed)->assignProperty(save, "enabled", false);
    st(State::OutputFailed)
        ->assignProperty(outputFoot, text,
                         QStringLiteral("An error occured, please check the logs for details."));
    onEntry(State::OutputFailed, [this, output, noFlags] {
        output->setTitle(QStringLiteral("‣ Progress Log"));
        noFlags();
        panes_->showLog();
    });
    st(State::OutputUpdated)->assignProperty(save, "enabled", true);
    st(State::OutputUpdated)
        ->assignProperty(outputFoot, text, QStringLiteral("Run a new analysis to update results."));
    // The old result stays in view and can still be saved; only the title's suffix and the footer
    // tell that it no longer matches.
    onEntry(State::OutputUpdated, [this, output] {
        output->setTitle(resultsTitle() + QStringLiteral(" [outdated]"));
        panes_->showResult();
    });

    st(State::OutputOpened)->assignProperty(save, "enabled", true);
    // The footer comes from the text view's own statistics, not from resultFooter() as it does
    // after a completed run.
    onEntry(State::OutputOpened, [this, output, noFlags] {
        output->setTitle(QStringLiteral("‣ Alignment - ") + document_->openedAlignment());
        output->setFooter(panes_->textOutput()->get_footer_text());
        noFlags();
        panes_->showResult();
    });

    st(State::Running)->assignProperty(run, "visible", false);
    st(State::Running)->assignProperty(stop, "visible", true);
    st(State::Running)->assignProperty(open, "enabled", false);
    // Idle does not turn save back on. It stays disabled after a run until an output state that
    // enables it is entered: OutputComplete, OutputUpdated or OutputOpened.
    st(State::Running)->assignProperty(save, "enabled", false);
    st(State::Running)->assignProperty(subheader, "enabled", false);
    st(State::Running)
        ->assignProperty(outputFoot, text, QStringLiteral("Aligning sequences, please wait..."));
    onEntry(State::Running, [this, output] {
        output->setTitle(QStringLiteral("‣ Progress Log"));
        panes_->showLog();
        // Locked for as long as the run lasts; Idle has to be entered afterwards for the input to
        // be editable again.
        panes_->textInput()->setLocked(true);
    });
    // Done, failed or cancelled: the progress goes with the run.
    connect(st(State::Running), &QState::exited, panes_->runProgress(), &RunProgress::stop);
}

}  // namespace stelvane::tandelo
