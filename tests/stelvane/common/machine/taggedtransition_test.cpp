// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/machine/taggedtransition.h"
#include "support/rownames.h"
#include "support/signalwait.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QState>
#include <QTest>
#include <memory>

using stelvane::TaggedEvent;
using stelvane::TaggedTransition;
using SignalEvent = QStateMachine::SignalEvent;

// Tests transitions that fire when the first argument of an emitted signal, its tag, equals the
// tag they were built with. One part wraps hand-made events in TaggedEvent without a machine. The
// rest emits from an Emitter into a running state machine and checks which target state became
// active. A machine listens to a signal only once a state with a transition on it is entered, so
// each test starts the machine and waits before it emits. Emissions on the machine's own thread
// are handled inside the emit, so most checks follow it directly.
class Emitter : public QObject {
    Q_OBJECT

public:
    // Counts from 1, so Open is 3 and Run is 4, and a zero value matches no enumerator.
    enum class Action { Empty = 1, Update, Open, Run };
    Q_ENUM(Action)

signals:
    void tagged(QVariant tag, QVariantList args, QVariantMap named);
    void other(QVariant tag, QVariantList args, QVariantMap named);
    void action(Emitter::Action tag, QVariantList args, QVariantMap named);
    // One argument short: an emission of this signal cannot be read as a TaggedEvent.
    void twoArgs(QVariant tag, QVariantList args);
    // Has the right number of arguments, but as plain QVariants the second and third can hold
    // something other than a list and a map.
    void loose(QVariant tag, QVariant args, QVariant named);
};

namespace {

const QVariant A = QStringLiteral("a");
const QVariant B = QStringLiteral("b");

const QVariantList kList = {1, "x"};
const QVariantMap kMap = {{"file", "f.fa"}};

struct CastRow {
    const char* name;
    QVariantList arguments;
    bool valid;
};

class TaggedEventCast : public ::testing::TestWithParam<CastRow> {};

// The event type is kept whether or not the cast is valid. Everything else falls back to null, -1
// or empty when it is not, so a reader needs no check of its own first.
TEST_P(TaggedEventCast, IsValidOnlyForThreeArgumentsOfTheRightKinds) {
    const CastRow& c = GetParam();
    QObject sender;
    // The index 7 need not name a real signal of the sender; it only has to come back from
    // signalIndex().
    const SignalEvent raw(&sender, 7, c.arguments);
    EXPECT_EQ(TaggedEvent::isValidCast(&raw), c.valid);
    const TaggedEvent event(&raw);
    EXPECT_EQ(event.type(), QEvent::StateMachineSignal);
    // Empty even for a valid cast: the payload is reached through tag(), args() and named(), not
    // through the inherited arguments().
    EXPECT_TRUE(event.arguments().isEmpty());
    if (c.valid) {
        EXPECT_EQ(event.sender(), &sender);
        EXPECT_EQ(event.signalIndex(), 7);
        EXPECT_EQ(event.tag(), c.arguments[0]);
        EXPECT_EQ(event.args(), c.arguments[1].toList());
        EXPECT_EQ(event.named(), c.arguments[2].toMap());
    } else {
        EXPECT_EQ(event.sender(), nullptr);
        EXPECT_EQ(event.signalIndex(), -1);
        EXPECT_FALSE(event.tag().isValid());
        EXPECT_TRUE(event.args().isEmpty());
        EXPECT_TRUE(event.named().isEmpty());
    }
}

// An invalid QVariant still counts as a tag, so three arguments with nothing in them are valid.
// QStringList and QVariantHash could be converted to a list and a map, yet they are refused: the
// stored type itself must match.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaggedEventCast,
    ::testing::Values(CastRow{"TagListMap", {A, kList, kMap}, true},
                      CastRow{"NoTagAtAll", {QVariant(), QVariantList(), QVariantMap()}, true},
                      CastRow{"TwoArguments", {A, kList}, false},
                      CastRow{"FourArguments", {A, kList, kMap, 1}, false},
                      CastRow{"SecondIsText", {A, QStringLiteral("x"), kMap}, false},
                      CastRow{"SecondIsAStringList", {A, QStringList{"x"}, kMap}, false},
                      CastRow{"ThirdIsAList", {A, kList, kList}, false},
                      CastRow{"ThirdIsAHash", {A, kList, QVariantHash{{"file", "f"}}}, false}),
    RowName());

// A plain QEvent has no sender, index or arguments to read, so the wrapper must look at the type
// before treating it as a signal event.
TEST(TaggedEvent, AnyOtherEventReadsAsNothingOfItsOwnType) {
    const QEvent plain(QEvent::User);
    EXPECT_FALSE(TaggedEvent::isValidCast(&plain));
    const TaggedEvent event(&plain);
    EXPECT_EQ(event.type(), QEvent::User);
    EXPECT_EQ(event.sender(), nullptr);
    EXPECT_EQ(event.signalIndex(), -1);
    EXPECT_FALSE(event.tag().isValid());
    EXPECT_TRUE(event.args().isEmpty() && event.named().isEmpty());
}

// A machine idling in `start`, with one target state per transition.
class Machine : public testing::Test {
protected:
    Machine() : start(new QState(&machine)) {
        machine.setInitialState(start);
        QObject::connect(start, &QState::exited, &machine, [this] { trace << "exit start"; });
    }

    // Builds a target state named `target` and a transition to it from `start`. The name serves
    // three ends: active() reports it, and both the effect and the entry write it to the trace.
    // The machine owns the state and `start` owns the transition, so the returned pointer is only
    // borrowed.
    template <typename Signal>
    TaggedTransition* add(const QString& target, Signal signal, QVariant tag,
                          TaggedTransition::Filter filter = {}) {
        auto* state = new QState(&machine);
        state->setObjectName(target);
        QObject::connect(state, &QState::entered, &machine,
                         [this, target] { trace << "enter " + target; });
        auto* transition =
            new TaggedTransition(&emitter, signal, std::move(tag), std::move(filter),
                                 [this, target](const TaggedEvent& event) {
                                     trace << "effect " + target;
                                     // Copies the three parts out, since the event is only lent
                                     // for the length of the call.
                                     seen.emplace_back(event.tag(), event.args(), event.named());
                                 });
        transition->setTargetState(state);
        start->addTransition(transition);
        return transition;
    }

    // start() only schedules the start, so the wait lets the event loop enter `start` and connect
    // the signals. A failed ASSERT leaves this function but not the calling test.
    void run() {
        QSignalSpy started(&machine, &QStateMachine::started);
        machine.start();
        ASSERT_TRUE(testing_support::waitForCount(started, 1, 10000));
        trace.clear();
    }

    // An empty list means the machine still idles in `start`. The targets are siblings of which
    // one at most is active, so the unordered configuration gives no unstable order here.
    QStringList active() const {
        QStringList names;
        for (QAbstractState* state : machine.configuration())
            if (state != start) names << state->objectName();
        return names;
    }

    struct Seen {
        // Lets emplace_back build the entry in place from three arguments.
        Seen(QVariant tag, QVariantList args, QVariantMap named)
            : tag(std::move(tag)), args(std::move(args)), named(std::move(named)) {}
        QVariant tag;
        QVariantList args;
        QVariantMap named;
    };

    Emitter emitter;
    QStateMachine machine;
    // Must stay declared after `machine`, which the constructor passes to it as parent and which
    // deletes it.
    QState* start;
    QStringList trace;
    std::vector<Seen> seen;
};

// A was added first and is tested first, so its count of 0 shows that the tag is compared before
// the filter is asked.
TEST_F(Machine, OnlyTheMatchingTagFiresAndTheOthersFiltersAreNeverAsked) {
    int askedA = 0, askedB = 0;
    // Later compared with null only and never read through, as the event need not outlive the
    // emit.
    QEvent* rawSeen = nullptr;
    // Would let A fire if it were asked, so a missing tag check would also show in active().
    add("A", &Emitter::tagged, A, [&](QEvent*) { return ++askedA, true; });
    add("B", &Emitter::tagged, B, [&](QEvent* event) {
        rawSeen = event;
        ++askedB;
        // The raw event, not a wrapper: its arguments are still there.
        EXPECT_EQ(static_cast<SignalEvent*>(event)->arguments().size(), 3);
        return true;
    });
    run();

    emit emitter.tagged(B, {42, "x"}, {{"file", "/tmp/in.fa"}});

    EXPECT_EQ(askedA, 0);
    EXPECT_EQ(askedB, 1);
    EXPECT_NE(rawSeen, nullptr);
    EXPECT_EQ(active(), QStringList{"B"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].tag, B);
    EXPECT_EQ(seen[0].args, (QVariantList{42, "x"}));
    EXPECT_EQ(seen[0].named.value("file"), "/tmp/in.fa");
    // The effect runs between leaving the source and entering the target.
    EXPECT_EQ(trace, (QStringList{"exit start", "effect B", "enter B"}));
}

// The filter captures `allow` by reference and reads it anew for each event, so the same emission
// is refused first and accepted after the change.
TEST_F(Machine, AFilterThatSaysNoKeepsTheMachineWhereItIs) {
    bool allow = false;
    add("A", &Emitter::tagged, A, [&](QEvent*) { return allow; });
    run();

    emit emitter.tagged(A, {}, {});
    EXPECT_TRUE(active().isEmpty());
    EXPECT_TRUE(seen.empty());

    allow = true;
    emit emitter.tagged(A, {}, {});
    EXPECT_EQ(active(), QStringList{"A"});
}

// The emission comes from `other`, while A was built on `tagged`: only the tag decides. B's
// transition is still needed, as it is what makes the machine listen to `other`.
TEST_F(Machine, AnotherSignalWithAnEqualTagFiresTheTransition) {
    add("A", &Emitter::tagged, A);
    add("B", &Emitter::other, B);
    run();

    emit emitter.other(A, {1}, {});
    EXPECT_EQ(active(), QStringList{"A"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].args, QVariantList{1});
}

// Both transitions share one signal, so only the enumerator tells them apart, after Qt has turned
// the typed argument into a QVariant.
TEST_F(Machine, EnumerationTagsMatchByValue) {
    add("open", &Emitter::action, QVariant::fromValue(Emitter::Action::Open));
    add("run", &Emitter::action, QVariant::fromValue(Emitter::Action::Run));
    run();

    emit emitter.action(Emitter::Action::Run, {}, {});
    EXPECT_EQ(active(), QStringList{"run"});
}

// The effect is looked up when the transition fires. An empty `seen` proves that the one installed
// by add() was replaced, not run as well.
TEST_F(Machine, ReplacingTheEffectAfterConstructionTakesEffect) {
    TaggedTransition* transition = add("A", &Emitter::tagged, A);
    QVariantMap named;
    transition->effect = [&](const TaggedEvent& event) { named = event.named(); };
    run();

    emit emitter.tagged(A, {}, {{"file", "x.fa"}});
    EXPECT_EQ(named, (QVariantMap{{"file", "x.fa"}}));
    EXPECT_TRUE(seen.empty());
}

// Malformed emissions and posted events carry no tag: they fire only a
// transition whose tag is nothing, never one whose tag sits in argument 0.
struct EmissionRow {
    const char* name;
    // Takes the machine too, because the posted event reaches it without any signal.
    std::function<void(Emitter&, QStateMachine&)> post;
};

class MalformedEmission : public ::testing::TestWithParam<EmissionRow> {};

TEST_P(MalformedEmission, FiresOnlyTheTransitionWithoutTag) {
    const auto& post = GetParam().post;
    Emitter emitter;
    QStateMachine machine;
    auto* start = new QState(&machine);
    auto* tagged = new QState(&machine);
    auto* untagged = new QState(&machine);
    machine.setInitialState(start);
    const auto add = [&](TaggedTransition* transition, QState* target) {
        transition->setTargetState(target);
        start->addTransition(transition);
    };
    // Both tagged transitions lead to the same state, so a wrong match by either one is caught by
    // the single check at the end.
    add(new TaggedTransition(&emitter, &Emitter::tagged, A), tagged);
    add(new TaggedTransition(&emitter, &Emitter::twoArgs, QVariant()), untagged);
    // Makes the machine listen to `loose`; no event here carries this tag.
    add(new TaggedTransition(&emitter, &Emitter::loose, B), tagged);
    QSignalSpy started(&machine, &QStateMachine::started);
    machine.start();
    ASSERT_TRUE(testing_support::waitForCount(started, 1, 10000));

    QSignalSpy entered(untagged, &QState::entered);
    // Emitted signals are handled before this returns, but a posted event waits for the event
    // loop. Waiting on the spy covers both.
    post(emitter, machine);
    ASSERT_TRUE(testing_support::waitForCount(entered, 1, 10000));
    EXPECT_FALSE(machine.configuration().contains(tagged));
}

// The three signal rows carry A in argument 0, so reading the tag without checking the whole shape
// would fire the transition for A. The posted event passes into the machine's ownership.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedEmission,
    ::testing::Values(
        EmissionRow{"TwoArguments", [](Emitter& e, QStateMachine&) { emit e.twoArgs(A, {}); }},
        EmissionRow{"SecondNotAList",
                    [](Emitter& e, QStateMachine&) {
                        emit e.loose(A, QStringLiteral("x"), QVariantMap());
                    }},
        EmissionRow{
            "ThirdNotAMap",
            [](Emitter& e, QStateMachine&) { emit e.loose(A, QVariantList(), QVariantList()); }},
        EmissionRow{"PostedEvent",
                    [](Emitter&, QStateMachine& m) { m.postEvent(new QEvent(QEvent::User)); }}),
    RowName());

// The transition without a tag is added first and would win if a well-formed event matched it; the
// machine goes to A instead.
TEST_F(Machine, ATransitionWithoutTagWaitsForAnEventAndIgnoresWellFormedOnes) {
    add("nothing", &Emitter::tagged, QVariant());
    add("A", &Emitter::tagged, A);
    run();
    // Not eventless: entering the source does not fire it.
    EXPECT_TRUE(active().isEmpty());

    emit emitter.tagged(A, {}, {});
    EXPECT_EQ(active(), QStringList{"A"});
}

}  // namespace

#include "taggedtransition_test.moc"
