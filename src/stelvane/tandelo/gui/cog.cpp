// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's state machine: what is shown and enabled in each state, and
// which event moves it where.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/common/machine/taggedtransition.h"
#include "stelvane/common/widgets/panel.h"

#include <QFileInfo>
#include <QHistoryState>
#include <QStateMachine>

namespace stelvane::tandelo {

void Main::cog() {
    machine = new QStateMachine(this);
    makeStates();
    assignStates();
    makeTransitions();
    machine->setInitialState(state[QStringLiteral("idle")]);
    machine->start();
}

void Main::makeStates() {
    const auto add = [this](const char* name, QAbstractState* made) {
        state.insert(QString::fromUtf8(name), made);
        return made;
    };
    const auto compound = [this](const char* parent) {
        return static_cast<QState*>(state[QString::fromUtf8(parent)]);
    };
    // Created in this order, which is also the order Qt enters states entered together.
    add("idle", new QState(QState::ParallelStates, machine));
    add("idle/input", new QState(compound("idle")));
    add("idle/input.none", new QState(compound("idle/input")));
    add("idle/input.file", new QState(compound("idle/input")));
    add("idle/input.raw", new QState(compound("idle/input")));
    add("idle/input.raw.unknown", new QState(compound("idle/input.raw")));
    add("idle/input.raw.calculated", new QState(compound("idle/input.raw")));
    auto* inputLast = static_cast<QHistoryState*>(add(
        "idle/input.last", new QHistoryState(QHistoryState::DeepHistory, compound("idle/input"))));
    add("idle/output", new QState(compound("idle")));
    add("idle/output.none", new QState(compound("idle/output")));
    add("idle/output.complete", new QState(compound("idle/output")));
    add("idle/output.failed", new QState(compound("idle/output")));
    add("idle/output.updated", new QState(compound("idle/output")));
    auto* outputLast = static_cast<QHistoryState*>(
        add("idle/output.last",
            new QHistoryState(QHistoryState::ShallowHistory, compound("idle/output"))));
    add("running", new QState(machine));

    compound("idle/input")->setInitialState(state[QStringLiteral("idle/input.none")]);
    compound("idle/input.raw")->setInitialState(state[QStringLiteral("idle/input.raw.unknown")]);
    compound("idle/output")->setInitialState(state[QStringLiteral("idle/output.none")]);
    inputLast->setDefaultState(state[QStringLiteral("idle/input.none")]);
    outputLast->setDefaultState(state[QStringLiteral("idle/output.none")]);
}

void Main::makeTransitions() {
    struct Row {
        Action event;
        const char* source;
        QStringList targets;
        QAbstractTransition::TransitionType type;
        TaggedTransition::Effect effect;
    };
    const auto internal = QAbstractTransition::InternalTransition;
    const auto external = QAbstractTransition::ExternalTransition;
    const auto titles = [this](const QString& window, const QString& input) {
        return [this, window, input](const TaggedEvent&) {
            setWindowTitle(window);
            pane[QStringLiteral("input")]->setTitle(input);
        };
    };
    const Row rows[] = {
        {Action::Empty,
         "idle/input",
         {"idle/input.none"},
         internal,
         titles(title, QStringLiteral("‣ Input"))},
        {Action::Update,
         "idle/input",
         {"idle/input.raw"},
         internal,
         titles(title + QStringLiteral(" - From Text"), QStringLiteral("‣ Input - From Text"))},
        {Action::Update, "idle/output.complete", {"idle/output.updated"}, internal, {}},
        {Action::Open,
         "idle",
         {"idle/input.file", "idle/output.none"},
         internal,
         [this](const TaggedEvent& event) {
             QString name =
                 QFileInfo(event.named().value(QStringLiteral("file")).toString()).fileName();
             if (name.size() > 40) name = name.left(37) + QStringLiteral("...");
             setWindowTitle(title + QStringLiteral(" - ") + name);
             // A file of another format shows as the FASTA MAFFT is given; the title says which.
             const QString format = event.named().value(QStringLiteral("format")).toString();
             pane[QStringLiteral("input")]->setTitle(
                 QStringLiteral("‣ Input - ") + name +
                 (format.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(format)));
         }},
        {Action::Calc, "idle/input.raw.unknown", {"idle/input.raw.calculated"}, internal, {}},
        {Action::Run, "idle", {"running"}, external, {}},
        {Action::Done,
         "running",
         {"idle/input.last", "idle/output.complete"},
         external,
         [this](const TaggedEvent&) {
             auto* box =
                 new QMessageBox(QMessageBox::Information, windowTitle(),
                                 QStringLiteral("Alignment complete."), QMessageBox::Ok, this);
             box->setDefaultButton(QMessageBox::Ok);
             msgShowOwned(box);
         }},
        {Action::Fail,
         "running",
         {"idle/input.last", "idle/output.failed"},
         external,
         [this](const TaggedEvent& event) {
             const QVariant error = event.args().value(0);
             if (error.canConvert<ErrorPtr>() && error.value<ErrorPtr>())
                 fail(*error.value<ErrorPtr>(), runAdvice);
             else
                 fail(RuntimeError(error.toString()), runAdvice);
         }},
        {Action::Cancel, "running", {"idle/input.last", "idle/output.last"}, external, {}},
    };
    for (const Row& row : rows) {
        TaggedTransition* transition = taggedTransition(row.event);
        QList<QAbstractState*> targets;
        for (const QString& name : row.targets) targets << state[name];
        transition->setTargetStates(targets);
        transition->setTransitionType(row.type);
        transition->effect = row.effect;
        static_cast<QState*>(state[QString::fromUtf8(row.source)])->addTransition(transition);
    }
}

bool Main::running() const {
    return machine && machine->configuration().contains(state[QStringLiteral("running")]);
}

QString Main::resultsTitle() const {
    return QStringLiteral("‣ Results [") + analysis->strategy + QLatin1Char(']');
}

QString Main::quitWarning() const {
    const auto shown = [this](const char* name) {
        return machine->configuration().contains(state[QString::fromUtf8(name)]);
    };
    if (!_unsaved || !(shown("idle/output.complete") || shown("idle/output.updated"))) return {};
    return QStringLiteral("The alignment shown has not been saved: it is lost if you quit.");
}

std::optional<bool> Main::filterReject() {
    if (!running()) return true;
    handleStop();
    return false;
}

}  // namespace stelvane::tandelo
