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

namespace stelvane::tandelo {

void Main::assignStates() {
    const auto st = [this](const char* name) {
        return static_cast<QState*>(state[QString::fromUtf8(name)]);
    };
    const auto onEntry = [this, &st](const char* name, std::function<void()> entry) {
        connect(st(name), &QState::entered, this, std::move(entry));
    };
    QAction* run = action[QStringLiteral("run")];
    QAction* stop = action[QStringLiteral("stop")];
    QAction* open = action[QStringLiteral("open")];
    QAction* save = action[QStringLiteral("save")];
    Panel* input = pane[QStringLiteral("input")];
    Panel* output = pane[QStringLiteral("output")];
    QLabel* outputFoot = output->labelFoot;
    const char* text = "text";
    const QString runHint = QStringLiteral("Click \"Run\" to align.");
    const auto noFlags = [this, input, output] {
        for (Panel* panel : {input, output}) {
            // The flag of a cut preview stays as long as the preview does.
            if (panel == input && textInput->overflow) continue;
            panel->setFlag(std::nullopt);
            panel->setFlagTip(std::nullopt);
        }
    };

    st("idle")->assignProperty(run, "visible", true);
    st("idle")->assignProperty(stop, "visible", false);
    st("idle")->assignProperty(open, "enabled", true);
    st("idle")->assignProperty(subheader, "enabled", true);
    onEntry("idle", [this] {
        textInput->setLocked(false);
        stack->setCurrentWidget(outputPane);
    });

    st("idle/input.none")->assignProperty(run, "enabled", false);
    onEntry("idle/input.none", [input, output] {
        input->setFooter(QStringLiteral("Waiting for sequences."));
        output->setFooter(QStringLiteral("-"));
    });
    st("idle/input.file")->assignProperty(run, "enabled", true);
    st("idle/input.file")->assignProperty(outputFoot, text, runHint);
    onEntry("idle/input.file", [this] { textInput->notifyOnNextUpdate = true; });
    st("idle/input.raw")->assignProperty(run, "enabled", true);
    st("idle/input.raw")->assignProperty(outputFoot, text, runHint);
    onEntry("idle/input.raw.unknown",
            [input] { input->setFooter(QStringLiteral("Input will be taken from raw text")); });
    onEntry("idle/input.raw.calculated",
            [this, input] { input->setFooter(textInput->get_footer_text()); });

    st("idle/output.none")->assignProperty(save, "enabled", false);
    onEntry("idle/output.none", [this, output, noFlags] {
        output->setTitle(QStringLiteral("‣ Output"));
        noFlags();
        stack->setCurrentWidget(outputPane);
    });
    st("idle/output.complete")->assignProperty(save, "enabled", true);
    onEntry("idle/output.complete", [this, output] {
        output->setTitle(resultsTitle());
        output->setFooter(textOutput->get_footer_text());
        stack->setCurrentWidget(outputPane);
    });
    st("idle/output.failed")->assignProperty(save, "enabled", false);
    st("idle/output.failed")
        ->assignProperty(outputFoot, text,
                         QStringLiteral("An error occured, please check the logs for details."));
    onEntry("idle/output.failed", [this, output, noFlags] {
        output->setTitle(QStringLiteral("‣ Progress Log"));
        noFlags();
        stack->setCurrentWidget(textLogger);
    });
    st("idle/output.updated")->assignProperty(save, "enabled", true);
    st("idle/output.updated")
        ->assignProperty(outputFoot, text, QStringLiteral("Run a new analysis to update results."));
    onEntry("idle/output.updated", [this, output] {
        output->setTitle(resultsTitle() + QStringLiteral(" [outdated]"));
        stack->setCurrentWidget(outputPane);
    });

    st("running")->assignProperty(run, "visible", false);
    st("running")->assignProperty(stop, "visible", true);
    st("running")->assignProperty(open, "enabled", false);
    st("running")->assignProperty(save, "enabled", false);
    st("running")->assignProperty(subheader, "enabled", false);
    st("running")->assignProperty(outputFoot, text,
                                  QStringLiteral("Aligning sequences, please wait..."));
    onEntry("running", [this, output] {
        output->setTitle(QStringLiteral("‣ Progress Log"));
        stack->setCurrentWidget(textLogger);
        textInput->setLocked(true);
    });
    // Done, failed or cancelled: the progress goes with the run.
    connect(st("running"), &QState::exited, runProgress, &RunProgress::stop);
}

}  // namespace stelvane::tandelo
