// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "process_support.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/process/childrole.h"
#include "support/rownames.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

using namespace stelvane;
using namespace stelvane::testing;

namespace {

// Checks what a runner delivers: the child's text, the result or error, and the notification that
// fits the way the child ended. Jobs are run by name through runToEnd(), which collects the queued
// notifications on the test thread, while text reaches a capture on the watcher thread. This small
// type supplies the starting state for the counter job through processState(). Further tests cover
// runners without a stream, the child's own descriptors and systems that refuse pidfds, partly by
// running the runner inside another child.
struct Counter {
    int start;
    QVariantMap processState() const { return {{"start", start}}; }
};

const QStringList kDone{"done", "finished"};

// Holds the watcher at the first text, the child's pid, until the child has
// ended: the rest of its text, the control word and the result then all wait
// in the pipes at once.
class HeldCapture : public Capture {
public:
    void write(const QString& text) override {
        // Only the first text is held, and it must be the job's "pid N" line: section(' ', 1)
        // leaves N and the newline, from which toInt() reads the number.
        if (!released) {
            released = true;
            const int child = int(::syscall(SYS_pidfd_open, text.section(' ', 1).toInt(), 0));
            pollfd ended{child, POLLIN, 0};
            // A pidfd becomes readable when its process ends, even before it is reaped. Nobody
            // reads the pipes meanwhile, so the job's output must fit into them; a child blocked
            // on a full pipe would never end and this wait would not return.
            EXPECT_EQ(::poll(&ended, 1, -1), 1);
            ::close(child);
        }
        // Stored after the wait, so the pid line still comes first in the capture.
        Capture::write(text);
    }

private:
    bool released = false;  // watcher thread only
};

}  // namespace

TEST(Process, TextReachesTheStreamInOrderBeforeDoneCarriesTheResult) {
    Process runner("test.write_and_return", {"a", 42}, {{"lines", 40}, {"pid", true}});
    auto capture = std::make_shared<HeldCapture>();
    runner.setStream(capture);
    // -1 can't be a size, so it shows if the handler never ran.
    qsizetype writtenAtDone = -1;
    // Direct on purpose: it runs on the watcher thread, in order with the stream's writes.
    QObject::connect(
        &runner, &Process::done, &runner,
        [&](const QVariant&) { writtenAtDone = capture->all().size(); }, Qt::DirectConnection);
    const Outcome outcome = runToEnd(runner);

    EXPECT_EQ(outcome.events, kDone);
    EXPECT_EQ(outcome.result, QVariant(QVariantList{QVariantList{"a", 42},
                                                    QVariantMap{{"lines", 40}, {"pid", true}}}));
    const QStringList texts = capture->all();
    // Equal sizes mean that no text was written after done was emitted.
    EXPECT_EQ(writtenAtDone, texts.size());
    QStringList out, err;
    for (int i = 0; i < 40; ++i) {
        out << QString("out %1\n").arg(i);
        if (i % 4 == 0) err << QString("err %1\n").arg(i);
    }
    // Output and error travel separately, so the order is compared within each and not between
    // them.
    EXPECT_EQ(texts.filter(QRegularExpression("^out ")), out);
    EXPECT_EQ(texts.filter(QRegularExpression("^err ")), err);
    // One pid line, 40 output lines and 10 error lines: 51 texts, each still a write of its own.
    EXPECT_EQ(texts.size(), 1 + out.size() + err.size());
}

TEST(Process, JobsArgumentsStateAndResultsTravelWhole) {
    // The constructor already refuses an unknown job, before any start.
    EXPECT_THROW(Process("test.no_such_job"), KeyError);
    QObject object;
    // Arguments that can't be sent are refused just as early, where the caller can still catch the
    // exception.
    EXPECT_THROW(Process("test.write_and_return", {QVariant::fromValue(&object)}), TypeError);

    Process counting(Counter{5}, "test.counter", {1, 2});
    // The state gives 5 and the arguments add 1 and 2.
    EXPECT_EQ(runToEnd(counting).result, QVariant(8));

    // More than the pipes hold at once, both ways and as text.
    const QString big(1 << 20, 'x');
    Process echo("test.write_and_return", {big}, {{"lines", 3000}});
    auto capture = std::make_shared<Capture>();
    echo.setStream(capture);
    const Outcome outcome = runToEnd(echo);
    EXPECT_EQ(outcome.events, kDone);
    EXPECT_EQ(outcome.result,
              QVariant(QVariantList{QVariantList{big}, QVariantMap{{"lines", 3000}}}));
    // 3000 output lines, plus an error line for every fourth of them.
    EXPECT_EQ(capture->all().size(), 3000 + 750);
}

namespace {

// One row per way a child can end: the job and its argument, the notifications expected in order,
// and a further check of the outcome.
struct JobEnd {
    const char* name;
    const char* job;
    QVariant arg;
    QStringList events;
    std::function<void(const Outcome&)> check;
};

auto failsWith(const QString& kind, const QString& message = {}) {
    // Captures by copy, because the arguments are gone by the time the stored check runs.
    return [=](const Outcome& o) {
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->kind(), kind);
        // The default message is null and not merely empty, which leaves the text unchecked.
        if (!message.isNull()) {
            EXPECT_EQ(o.error->message(), message);
        }
    };
}

auto exitsWith(int code) {
    return [=](const Outcome& o) { EXPECT_EQ(o.code, code); };
}

void exitsAbnormally(const Outcome& o) {
    EXPECT_NE(o.code, 0);
}

void failsWithTheKey(const Outcome& o) {
    // The cast succeeds only if the error arrives as its own type and not as a general one with a
    // matching kind; key() exists to be compared only then.
    const auto* key = dynamic_cast<const KeyError*>(o.error.get());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key(), "strategy");
}

const QStringList kFailed{"fail", "finished"}, kErrored{"error", "finished"}, kNone{"finished"};

}  // namespace

class ProcessEnds : public ::testing::TestWithParam<JobEnd> {};

// Shared by all rows: first the exact sequence of notifications, then the row's own check.
TEST_P(ProcessEnds, AndTheWayDecidesTheNotification) {
    const JobEnd& c = GetParam();
    Process runner(c.job, {c.arg});
    runner.setStream(std::make_shared<Capture>());
    const Outcome outcome = runToEnd(runner);
    EXPECT_EQ(outcome.events, c.events);
    c.check(outcome);
}

// An exception gives fail, and a non-zero status or a signal gives error. Exit status 0 without a
// result gives neither, so its code keeps the initial 0. A kill arrives as the negative signal
// number, -9.
INSTANTIATE_TEST_SUITE_P(
    Ways, ProcessEnds,
    ::testing::Values(
        JobEnd{"ValueError", "test.raise", "value", kFailed, failsWith("ValueError", "bad value")},
        JobEnd{"KeyError", "test.raise", "key", kFailed, failsWithTheKey},
        JobEnd{"CancelledError", "test.raise", "cancelled", kFailed,
               failsWith("CancelledError", "Thread cancelled with code: 7")},
        JobEnd{"ForeignException", "test.raise", "plain", kFailed,
               failsWith("RuntimeError", "plain failure")},
        JobEnd{"UnsendableResult", "test.unsendable", {}, kFailed, failsWith("TypeError")},
        JobEnd{"ExitStatus3", "test.exit", 3, kErrored, exitsWith(3)},
        JobEnd{"ExitStatus0", "test.exit", 0, kNone, exitsWith(0)},
        JobEnd{"Abort", "test.crash", "abort", kErrored, exitsAbnormally},
        JobEnd{"SegmentationFault", "test.crash", "segv", kErrored, exitsAbnormally},
        JobEnd{"Killed", "test.crash", "kill", kErrored, exitsWith(-SIGKILL)}),
    RowName());

TEST(Process, WithoutAStreamTextGoesToDerivedHandlersUnlessDiscarded) {
    class Collecting : public Process {
    public:
        using Process::Process;
        QStringList out, err;  // filled on the watcher thread, read after wait()

    protected:
        void handleOut(const QString& text) override { out << text; }
        void handleErr(const QString& text) override { err << text; }
    };
    // Never setting a stream and setting a null one are different cases: the first calls the
    // handlers, the second drops the text.
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "setStream(nullptr)" : "no setStream");
        Collecting runner("test.write_and_return", {}, {{"lines", 8}});
        if (discard) runner.setStream(nullptr);
        EXPECT_EQ(runToEnd(runner).events, kDone);
        EXPECT_EQ(runner.out.size(), discard ? 0 : 8);
        // Of the 8 lines only 0 and 4 are divisible by four.
        EXPECT_EQ(runner.err, discard ? QStringList() : QStringList({"err 0\n", "err 4\n"}));
    }
}

TEST(Process, TheChildsStandardStreamsArePipesOnly) {
    // Through a process of its own, whose standard output and error are a file:
    // text the child writes past its streams must not reach it.
    QTemporaryDir dir;
    auto out = FileIO::open(dir.filePath("out"), "w");
    ChildSpec setup;
    // Both descriptors lead to the same file, so raw text from either would show up next to the
    // relayed line.
    setup.stdoutFd = setup.stderrFd = out->fileno();
    EXPECT_EQ(startChildRole("test.relay", {{"job", "test.write_raw"}}, setup)->wait(), 0);
    EXPECT_EQ(QString::fromUtf8(FileIO::open(dir.filePath("out"), "r")->readAll()), "relayed\n");

    // Standard input: descriptor 0 and the stream both at end of stream at once.
    Process reader("test.read_stdin");
    const Outcome outcome = runToEnd(reader);
    ASSERT_TRUE(outcome.error);
    // The job's own checks raise RuntimeError, so this kind shows that both passed and that the
    // stream's read met the end.
    EXPECT_EQ(outcome.error->kind(), "EOFError");
}

TEST(Process, RunsWhereTheSystemRefusesPidfds) {
    // Runs in a child, so the refusal stays out of the test program. Status 2 would mean that the
    // refusal could not be set up, and 1 that the run lost its result or text.
    EXPECT_EQ(startChildRole("test.runner_without_pidfd", {})->wait(), 0);
}
