// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Running an alignment from the window: the run's preparation, its work in a
// child process, the outcomes delivered back, and cancelling it.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/tandelo/core/alignmentjob.h"
#include "stelvane/tandelo/gui/editpart.h"
#include "stelvane/tandelo/gui/findpart.h"
#include "stelvane/tandelo/gui/runpart.h"
#include "stelvane/tandelo/gui/runprogress.h"
#include "stelvane/tandelo/gui/strategychoice.h"
#include "stelvane/tandelo/gui/texteditinput.h"
#include "stelvane/tandelo/gui/texteditlogger.h"

#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QStateMachine>
#include <future>

namespace stelvane::tandelo {

const QString Main::runAdvice = QStringLiteral(
    "See the progress log for what MAFFT said, check the input and that the folder for "
    "working files (TMPDIR) has room, then run again.");

namespace {

// What a result brings to the window: the text view's preview and the alignment.
struct Loaded {
    Preview preview;
    AlignmentModelPtr model;
};

}  // namespace

void Main::handleRun() {
    if (!mayDropEdits(QStringLiteral("run an alignment, whose result replaces it"))) return;
    // The previous runner goes before anything of the new run is made.
    runs_->dropChild();
    _inputLoad.cancel();
    document_->stopReading();
    _inputBusy.reset();
    endLoading(panes_->panel(Pane::Input), _inputFootCovered);
    if (const QString key = strategy_->key(); !key.isEmpty()) runs_->analysis().setStrategyKey(key);
    prepareRun();
}

void Main::startRun(const QString& note) {
    find_->forget();
    panes_->textLogger()->clear();
    if (!note.isEmpty()) panes_->textLogIO()->writeline(note);
    try {
        runs_->start([this] {
            return panes_->runProgress()->follow(runs_->analysis().strategyKey(),
                                                 panes_->textLogIO());
        });
    } catch (const std::exception& error) {
        fail(error, runAdvice);
        return;
    }
    postAction(Action::Run);
}

void Main::handleStop() {
    auto* box = new QMessageBox(QMessageBox::Question, windowTitle(),
                                QStringLiteral("Cancel ongoing analysis?"),
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setDefaultButton(QMessageBox::No);
    const int answer = msgShowOwned(box);
    if (answer != QMessageBox::Yes) return;
    runs_->cancel();
    _outputLoad.cancel();
    _outputBusy.reset();
    endLoading(panes_->panel(Pane::Output), _outputFootCovered);
    panes_->textInput()->notifyOnNextUpdate = true;
    postAction(Action::Cancel);
    panes_->textLogIO()->writeline(QStringLiteral("The run was cancelled."));
    // Whatever page the output is back to, its footer says the run did not end
    // there: a failed run's log is this run's (no error to claim), results are an
    // earlier run's.
    const auto shown = [this](State which) {
        return machine->configuration().contains(state(which));
    };
    panes_->panel(Pane::Output)
        ->labelFoot->setText(
            shown(State::OutputComplete) || shown(State::OutputUpdated)
                ? QStringLiteral("The run was cancelled; the results shown are the previous run's.")
                : QStringLiteral("The run was cancelled."));
}

void Main::handleDone(const QString& results, const QString& strategy) {
    // The log's text was sent before the outcome: it belongs in the view first.
    panes_->textLogger()->flushPending();
    _outputBusy.emplace();
    Panel* output = panes_->panel(Pane::Output);
    showLoading(output, _outputFootCovered, QStringLiteral("the alignment"));
    const qsizetype limit = panes_->previewMax;
    // The text and the alignment view's model are made off the thread, side by side:
    // neither needs the other, and the result waits for both.
    _outputLoad.start<Loaded>(
        [results, limit](const LatestTask::Ticket& ticket) {
            const QString pre = results + QStringLiteral("/pre");
            auto model = std::async(std::launch::async, [&pre, &ticket] {
                return AlignmentModel::fromFile(
                    pre, [&ticket](qint64, qint64) { return !ticket.stale(); });
            });
            // Should the reading throw, the future's destructor waits for the model,
            // which reads through references to this frame.
            Loaded loaded{SeqEdit::readPreview(pre, limit, true, &ticket), {}};
            loaded.model = model.get();
            return loaded;
        },
        [this, results, strategy](Loaded loaded) {
            _outputBusy.reset();
            endLoading(panes_->panel(Pane::Output), _outputFootCovered);
            panes_->outputPane()->setModel(std::move(loaded.model));
            showResult(results, strategy, std::move(loaded.preview));
        },
        [this](std::exception_ptr error) {
            _outputBusy.reset();
            endLoading(panes_->panel(Pane::Output), _outputFootCovered);
            failRun(Error::from(error));
        });
}

void Main::showResult(const QString& results, const QString& strategy, Preview preview) {
    panes_->textOutput()->showPreview(std::move(preview));
    if (const auto& model = panes_->outputPane()->view()->model(); model && model->isAligned())
        panes_->textOutput()->columns = model->columnCount();
    runs_->keepResults(results, strategy);
    document_->alignmentReplaced();
    document_->resultShown();
    edits_->take(
        panes_->outputPane()->view()->model(),
        JournalSource::unsaved(QFileInfo(document_->proposedSaveName(strategy)).fileName()));
    showEdited({});
    panes_->textInput()->notifyOnNextUpdate = true;
    postAction(Action::Done, {true});
}

void Main::handleFailed(const ErrorPtr& error) {
    panes_->textLogger()->flushPending();
    failRun(error);
}

void Main::failRun(const ErrorPtr& error) {
    panes_->textInput()->notifyOnNextUpdate = true;
    postAction(Action::Fail, {QVariant::fromValue(error)});
}

}  // namespace stelvane::tandelo
