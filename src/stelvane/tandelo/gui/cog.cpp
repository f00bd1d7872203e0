// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's state machine: what is shown and enabled in each state, and
// which event moves it where.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/common/machine/taggedtransition.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/tandelo/gui/editpart.h"
#include "stelvane/tandelo/gui/runpart.h"

#include <QFileInfo>
#include <QHistoryState>
#include <QStateMachine>

namespace stelvane::tandelo {

namespace {

// In the lower corner of `over` (the input pane), not in the middle of the
// window: the output pane, where the result comes, stays in sight. Return and
// Escape close it.
void placeAside(QMessageBox* box, QWidget* over) {
    // The height is used below, so the box must have its final size before it is placed.
    box->adjustSize();
    const QPoint corner = over->mapToGlobal(QPoint(0, over->height()));
    // The box sits 16 pixels in from the pane's lower left corner, but never above the pane's top.
    // With the pane's top at 100 and its foot at 700, a box 150 high goes to 534; with the foot at
    // 220 the sum gives 54, and 100 is used instead.
    box->move(corner.x() + 16,
              std::max(over->mapToGlobal(QPoint()).y(), corner.y() - box->height() - 16));
}

}  // namespace

// The order is fixed: the later steps look states up in what makeStates has stored, and a
// QStateMachine needs its initial state before it starts. It enters that state only once the event
// loop runs.
void Main::cog() {
    machine = new QStateMachine(this);
    makeStates();
    assignStates();
    makeTransitions();
    machine->setInitialState(state(State::Idle));
    machine->start();
}

// Idle is parallel, so while it is active one state of Input and one of Output are active
// together. Running is its sibling: entering it leaves both regions, and the two history states
// are what bring them back afterwards.
void Main::makeStates() {
    // Stores each state under its enum value at once, because the next lines find their parent
    // through that entry. A parent therefore has to be added before its children.
    const auto add = [this](State which, const char* name, QAbstractState* made) {
        made->setObjectName(QString::fromUtf8(name));
        states_.insert(which, made);
        return made;
    };
    // The unchecked cast holds only for states made as QState, so neither InputLast nor OutputLast
    // may be passed.
    const auto compound = [this](State parent) { return static_cast<QState*>(state(parent)); };
    // Created in this order, which is also the order Qt enters states entered together.
    add(State::Idle, "idle", new QState(QState::ParallelStates, machine));
    add(State::Input, "idle/input", new QState(compound(State::Idle)));
    add(State::InputNone, "idle/input.none", new QState(compound(State::Input)));
    add(State::InputFile, "idle/input.file", new QState(compound(State::Input)));
    add(State::InputRaw, "idle/input.raw", new QState(compound(State::Input)));
    add(State::InputRawUnknown, "idle/input.raw.unknown", new QState(compound(State::InputRaw)));
    add(State::InputRawCalculated, "idle/input.raw.calculated",
        new QState(compound(State::InputRaw)));
    // Deep, because InputRaw has children of its own: coming back restores raw.unknown or
    // raw.calculated, where a shallow history would restart InputRaw at raw.unknown.
    auto* inputLast = static_cast<QHistoryState*>(
        add(State::InputLast, "idle/input.last",
            new QHistoryState(QHistoryState::DeepHistory, compound(State::Input))));
    add(State::Output, "idle/output", new QState(compound(State::Idle)));
    add(State::OutputNone, "idle/output.none", new QState(compound(State::Output)));
    add(State::OutputComplete, "idle/output.complete", new QState(compound(State::Output)));
    add(State::OutputFailed, "idle/output.failed", new QState(compound(State::Output)));
    add(State::OutputUpdated, "idle/output.updated", new QState(compound(State::Output)));
    add(State::OutputOpened, "idle/output.opened", new QState(compound(State::Output)));
    // Shallow is enough here, as the states of Output have no children.
    auto* outputLast = static_cast<QHistoryState*>(
        add(State::OutputLast, "idle/output.last",
            new QHistoryState(QHistoryState::ShallowHistory, compound(State::Output))));
    add(State::Running, "running", new QState(machine));

    // Idle gets no initial state, since a parallel state enters all its regions; each compound
    // state below it needs one.
    compound(State::Input)->setInitialState(state(State::InputNone));
    compound(State::InputRaw)->setInitialState(state(State::InputRawUnknown));
    compound(State::Output)->setInitialState(state(State::OutputNone));
    // Used only when a history state is entered with nothing recorded yet.
    inputLast->setDefaultState(state(State::InputNone));
    outputLast->setDefaultState(state(State::OutputNone));
}

// Each row becomes one transition: on the event, in the source state, if the filter lets it pass,
// go to the targets and run the effect.
void Main::makeTransitions() {
    struct Row {
        Action event;
        State source;
        QList<State> targets;
        QAbstractTransition::TransitionType type;
        TaggedTransition::Effect effect;
        TaggedTransition::Filter filter = {};
    };
    // For the rows whose source is Input, internal means that Input itself stays entered while its
    // child changes.
    const auto internal = QAbstractTransition::InternalTransition;
    const auto external = QAbstractTransition::ExternalTransition;
    const auto titles = [this](const QString& window, const QString& input) {
        // The strings are captured by value, because the effect runs long after this function has
        // returned.
        return [this, window, input](const TaggedEvent&) {
            setWindowTitle(window);
            panes_->panel(Pane::Input)->setTitle(input);
        };
    };
    const auto opened = [this](const TaggedEvent& event) {
        QString name = QFileInfo(event.named().value(QStringLiteral("file")).toString()).fileName();
        // Keeps the name within 40 characters: one of 41 becomes its first 37 and three dots.
        if (name.size() > 40) name = name.left(37) + QStringLiteral("...");
        setWindowTitle(title + QStringLiteral(" - ") + name);
        // A file of another format shows as the FASTA MAFFT is given; the title says which.
        const QString format = event.named().value(QStringLiteral("format")).toString();
        panes_->panel(Pane::Input)
            ->setTitle(QStringLiteral("‣ Input - ") + name +
                       (format.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(format)));
    };
    // A file that holds an alignment shows it as the current one, without a run.
    const auto holdsAlignment = [](bool holds) {
        // Open has two rows on Idle with opposite filters, so exactly one of them fires. An event
        // without an "alignment" value counts as false and leads to OutputNone.
        return [holds](QEvent* event) {
            return TaggedEvent(event).named().value(QStringLiteral("alignment")).toBool() == holds;
        };
    };
    // One Update can fire two rows, one in each region: Input goes to InputRaw, restarting at
    // raw.unknown even from raw.calculated, and OutputComplete goes to OutputUpdated. Rows that
    // leave Running name a target for both regions, since a region without one would start at its
    // initial state and forget what it showed. Cancel therefore restores both from history. Open
    // and Run have no row on Running and do nothing during a run.
    const Row rows[] = {
        {Action::Empty,
         State::Input,
         {State::InputNone},
         internal,
         titles(title, QStringLiteral("‣ Input"))},
        {Action::Update,
         State::Input,
         {State::InputRaw},
         internal,
         titles(title + QStringLiteral(" - From Text"), QStringLiteral("‣ Input - From Text"))},
        {Action::Update, State::OutputComplete, {State::OutputUpdated}, internal, {}},
        {Action::Open,
         State::Idle,
         {State::InputFile, State::OutputNone},
         internal,
         opened,
         holdsAlignment(false)},
        {Action::Open,
         State::Idle,
         {State::InputFile, State::OutputOpened},
         internal,
         opened,
         holdsAlignment(true)},
        {Action::Calc, State::InputRawUnknown, {State::InputRawCalculated}, internal, {}},
        {Action::Run, State::Idle, {State::Running}, external, {}},
        {Action::Done,
         State::Running,
         {State::InputLast, State::OutputComplete},
         external,
         [this](const TaggedEvent&) {
             auto* box =
                 new QMessageBox(QMessageBox::Information, windowTitle(),
                                 QStringLiteral("Alignment complete."), QMessageBox::Ok, this);
             box->setDefaultButton(QMessageBox::Ok);
             placeAside(box, panes_->panel(Pane::Input));
             msgShowOwned(box);
         }},
        {Action::Fail,
         State::Running,
         {State::InputLast, State::OutputFailed},
         external,
         [this](const TaggedEvent& event) {
             // The first argument is either an error object or plain text. A null ErrorPtr is not
             // dereferenced but takes the text path, which wraps the value in a RuntimeError.
             const QVariant error = event.args().value(0);
             if (error.canConvert<ErrorPtr>() && error.value<ErrorPtr>())
                 fail(*error.value<ErrorPtr>(), runAdvice);
             else
                 fail(RuntimeError(error.toString()), runAdvice);
         }},
        {Action::Cancel, State::Running, {State::InputLast, State::OutputLast}, external, {}},
    };
    for (const Row& row : rows) {
        TaggedTransition* transition = taggedTransition(row.event);
        QList<QAbstractState*> targets;
        for (State target : row.targets) targets << state(target);
        transition->setTargetStates(targets);
        transition->setTransitionType(row.type);
        transition->effect = row.effect;
        transition->filter = row.filter;
        // The state takes ownership of the transition. The cast holds because no row has a history
        // state as its source.
        static_cast<QState*>(state(row.source))->addTransition(transition);
    }
}

// False before cog has made the machine, and also until the started machine has entered its first
// state.
bool Main::running() const {
    return machine && machine->configuration().contains(state(State::Running));
}

QString Main::resultsTitle() const {
    return QStringLiteral("‣ Results [") + runs_->analysis().strategy + QLatin1Char(']');
}

// Reads machine and edits_ directly, so cog and act must have run. An empty result means that
// nothing would be lost.
QString Main::quitWarning() const {
    const auto shown = [this](State which) {
        return machine->configuration().contains(state(which));
    };
    QStringList lost;
    // Typed or pasted text, or an opened file once edited, is held by the editor alone.
    if (shown(State::InputRaw))
        lost << QStringLiteral(
            "The sequences typed or pasted here are not saved anywhere: they are lost if you "
            "quit.");
    // Unsaved edits take precedence over an unsaved result, so at most one line speaks of the
    // alignment. One opened from a file counts only once it is edited, as OutputOpened is not
    // among the states tested below.
    if (edits_->modified())
        lost << QStringLiteral(
            "The alignment shown has edits that are not saved: they are lost if you quit.");
    else if (document_->unsaved() && (shown(State::OutputComplete) || shown(State::OutputUpdated)))
        lost << QStringLiteral("The alignment shown has not been saved: it is lost if you quit.");
    return lost.join(QLatin1Char('\n'));
}

// True when no run is active; otherwise the run is told to stop and the answer is false. The empty
// optional is not used.
std::optional<bool> Main::filterReject() {
    if (!running()) return true;
    handleStop();
    return false;
}

}  // namespace stelvane::tandelo
