// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// A job run in a child that keeps standard streams of its own answers as a
// runner's child does (jobs: process_jobs.cpp).
#include "stelvane/common/process/relayedjob.h"

#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <csignal>

#include "process_support.h"
#include "support/rownames.h"

using namespace stelvane;
using stelvane::testing::Capture;
using Kind = ChildOutcome::Kind;

namespace {

// Each case runs a job through runRelayedJob and compares two things: the outcome the call returns
// and the text the child wrote on its streams. A table of RelayedEnd rows drives one parameterised
// test over a result, an error, an exit status and a signal. The single tests cover the order of
// the text, a very large answer and an unknown job name. The streams go into Capture objects,
// which a test reads through all() once the call has returned.
struct RelayedEnd {
    const char* name;
    ProcessJob job;
    Kind kind;
    // A child ended by a signal is expected as the negated signal number, so the Killed row wants
    // -SIGKILL, which is -9.
    int exitCode;
    QString failure;  // the error's message, which the child also says on its standard error
};

class RelayedJobEnds : public ::testing::TestWithParam<RelayedEnd> {};

TEST_P(RelayedJobEnds, AnswerAsARunnersChildDoes) {
    const RelayedEnd& c = GetParam();
    const auto out = std::make_shared<Capture>(), err = std::make_shared<Capture>();
    const RelayedJob run = runRelayedJob(c.job, {}, out, err);
    EXPECT_EQ(run.outcome.kind, c.kind);
    EXPECT_EQ(run.outcome.exitCode, c.exitCode);
    EXPECT_EQ(run.relay.exitCode, c.exitCode);
    if (c.kind == Kind::Failure) {
        ASSERT_TRUE(run.outcome.failure);
        EXPECT_EQ(run.outcome.failure->message(), c.failure);
        // The comparison is exact, so anything else on standard error fails it. The ValueError row
        // wants the executable's file name, then ": bad value" and a newline.
        EXPECT_EQ(err->all().join(""),
                  QString("%1: %2\n").arg(QFileInfo(executablePath()).fileName(), c.failure));
    } else {
        EXPECT_FALSE(run.outcome.failure);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RelayedJobEnds,
    ::testing::Values(
        RelayedEnd{"Result", {"test.write_and_return", {1}, {}, {}}, Kind::Result, 0, {}},
        RelayedEnd{"ValueError", {"test.raise", {"value"}, {}, {}}, Kind::Failure, 1, "bad value"},
        RelayedEnd{"ExitStatus3", {"test.exit", {3}, {}, {}}, Kind::Ended, 3, {}},
        RelayedEnd{"Killed", {"test.crash", {"kill"}, {}, {}}, Kind::Ended, -SIGKILL, {}}),
    RowName());

TEST(RelayedJob, TheResultAndTheTextTravelWholeAndInOrder) {
    const auto out = std::make_shared<Capture>(), err = std::make_shared<Capture>();
    const RelayedJob run =
        runRelayedJob({"test.write_and_return", {"a", 2}, {{"lines", 9}}, {}}, {}, out, err);
    ASSERT_EQ(run.outcome.kind, Kind::Result);
    EXPECT_EQ(run.outcome.result,
              QVariant(QVariantList{QVariantList{"a", 2}, QVariantMap{{"lines", 9}}}));
    QString lines, errors;
    // The expected text is rebuilt here: nine "out" lines, and "err" lines for 0, 4 and 8 only.
    for (int i = 0; i < 9; ++i) {
        lines += QString("out %1\n").arg(i);
        if (i % 4 == 0) errors += QString("err %1\n").arg(i);
    }
    EXPECT_EQ(out->all().join(""), lines);
    EXPECT_EQ(err->all().join(""), errors);
}

// Read while the child runs: an answer the pipes cannot hold does not keep it waiting.
TEST(RelayedJob, AnAnswerLargerThanThePipesHoldArrivesWhole) {
    const auto out = std::make_shared<Capture>();
    const QString large(8 << 20, QChar('x'));
    const RelayedJob run = runRelayedJob({"test.write_and_return", {large}, {}, {}}, {}, out, out);
    ASSERT_EQ(run.outcome.kind, Kind::Result);
    // The result is a list of the positional arguments and the keyword map, hence two steps down
    // to the string. value(0) gives an invalid QVariant when an entry is absent, so a wrong shape
    // shows up as size 0 and not as a crash.
    EXPECT_EQ(run.outcome.result.toList().value(0).toList().value(0).toString().size(),
              large.size());
}

TEST(RelayedJob, AJobThisProgramDoesNotKnowStartsNoChild) {
    const auto out = std::make_shared<Capture>();
    // The unknown name comes back as an exception from the call itself, not as an outcome of kind
    // Failure.
    EXPECT_THROW(runRelayedJob({"test.no_such_job", {}, {}, {}}, {}, out, out), KeyError);
}

}  // namespace
