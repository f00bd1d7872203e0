// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The jobs the runner tests hand to children of this executable.
#include "process_support.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/pipeio.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/process/process.h"
#include "support/nopidfd.h"

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

using namespace stelvane;

namespace {

// Registers the jobs that the runner tests start by name, each ending, writing or failing in one
// particular way. Most receive a list and a map of arguments from a Process and send back a
// QVariant as their result; one also receives the state of an object. The last two take a single
// map and return an exit status instead: they run as children of the test program and drive a
// Process of their own inside, so that a whole runner can be killed, redirected or restricted
// apart from the tests.
ProcessJobRegistration writeAndReturn("test.write_and_return",
                                      [](const QVariantList& args, const QVariantMap& kwargs) {
                                          // Has to be the first text, because a test holds the
                                          // reading side at it and takes the pid from it.
                                          if (kwargs["pid"].toBool())
                                              printOut(QString("pid %1\n").arg(::getpid()));
                                          for (int i = 0; i < kwargs["lines"].toInt(); ++i) {
                                              printOut(QString("out %1\n").arg(i));
                                              // Every fourth line, starting with 0, also goes to
                                              // standard error: 40 lines give 10 error lines, and
                                              // 3000 give 750.
                                              if (i % 4 == 0) printErr(QString("err %1\n").arg(i));
                                          }
                                          // Hands back both argument sets, so that one comparison
                                          // covers the way to the child and the way back.
                                          return QVariant(QVariantList{args, kwargs});
                                      });

ProcessJobRegistration raiser("test.raise",
                              [](const QVariantList& args, const QVariantMap&) -> QVariant {
                                  // value(0) yields an invalid QVariant for an empty list, so a
                                  // call without arguments ends in the last throw.
                                  const QString kind = args.value(0).toString();
                                  if (kind == "value") throw ValueError("bad value");
                                  if (kind == "key") throw KeyError("strategy");
                                  if (kind == "cancelled") throw CancelledError(7);
                                  // Not one of the program's own error types; the caller is to
                                  // receive it as a RuntimeError with the same message.
                                  throw std::runtime_error("plain failure");
                              });

ProcessJobRegistration exiter("test.exit",
                              [](const QVariantList& args, const QVariantMap&) -> QVariant {
                                  printOut("leaving\n");
                                  // Leaves without returning a result, so the parent learns only
                                  // the status: 3 is reported as an error, 0 as a mere finish.
                                  std::exit(args.value(0).toInt());
                              });

ProcessJobRegistration crasher("test.crash",
                               [](const QVariantList& args, const QVariantMap&) -> QVariant {
                                   const rlimit noCore{0, 0};
                                   ::setrlimit(RLIMIT_CORE,
                                               &noCore);  // expected crashes leave no core files
                                   const QString how = args.value(0).toString();
                                   // Any word other than "abort" and "segv" leads to SIGKILL.
                                   if (how == "abort") std::abort();
                                   ::raise(how == "segv" ? SIGSEGV : SIGKILL);
                                   return {};
                               });

ProcessJobRegistration stdinReader("test.read_stdin", [](const QVariantList&, const QVariantMap&) {
    char byte;
    // read gives 0 only at end of stream; a byte (1) and an error (-1) both count as failure. It
    // would block while some process still held the other end open for writing.
    if (::read(0, &byte, 1) != 0) throw RuntimeError("descriptor 0 is not at end of stream");
    const auto in = std::dynamic_pointer_cast<PipeIO>(standardStreams().stream("stdin"));
    if (!in) throw RuntimeError("standard input is not a pipe stream");
    // Expected to raise EOFError, which tells this read apart from the two RuntimeErrors above.
    return QVariant(in->read());
});

ProcessJobRegistration unsendable("test.unsendable", [](const QVariantList&, const QVariantMap&) {
    // Static, so the pointer stays valid after the return. A pointer means nothing in another
    // process, so the result can't be sent and the run fails with a TypeError.
    static QObject object;
    return QVariant::fromValue(&object);
});

// Reports its pid and that of the program it started (or 0), then runs until ended.
ProcessJobRegistration longJob(
    "test.long", [](const QVariantList& args, const QVariantMap&) -> QVariant {
        // Declared outside the if, so that the started program is kept for as long as the loop
        // below runs.
        std::unique_ptr<ChildProcess> sleeper;
        if (args.value(0).toBool()) sleeper = ChildProcess::start({"/bin/sleep", {"300"}});
        // readyPids() expects exactly this shape, three words and a newline, such as "ready 120
        // 121".
        printOut(QString("ready %1 %2\n").arg(::getpid()).arg(sleeper ? sleeper->pid() : 0));
        // pause returns once a signal handler has run, so the loop goes back to waiting.
        for (;;) ::pause();
    });

ProcessJobRegistration counter("test.counter", [](const QVariantMap& state,
                                                  const QVariantList& args, const QVariantMap&) {
    // With a start of 5 and the arguments 1 and 2 the total is 8.
    int total = state["start"].toInt();
    for (const QVariant& arg : args) total += arg.toInt();
    return QVariant(total);
});

ProcessJobRegistration rawWriter("test.write_raw", [](const QVariantList&, const QVariantMap&) {
    // Goes straight to descriptors 1 and 2, past the streams that the runner relays.
    [[maybe_unused]] ssize_t n = ::write(1, "raw out\n", 8);
    n = ::write(2, "raw err\n", 8);
    printOut("relayed\n");
    return QVariant();
});

// A process of its own that runs a job through a runner, with the job's text on
// its standard output, until the job ends (or it is killed).
JobRegistration relay("test.relay", [](const QVariantMap& payload) {
    // A payload without "args" gives an empty list.
    Process runner(payload["job"].toString(), payload["args"].toList());
    runner.setStream(standardStreams().stream("stdout"));
    runner.start();
    // Blocks until the runner's thread has ended; the status 0 below says nothing about how the
    // job fared.
    runner.wait();
    return 0;
});

// A whole run where pidfd_open is refused: the watcher waits on the other
// kind of exit handle, and so does the child for the programs it starts.
JobRegistration runnerWithoutPidfd("test.runner_without_pidfd", [](const QVariantMap&) {
    // Must precede the runner's start, so that its watcher and its child both meet the refusal.
    if (!testing_support::refusePidfdOpen()) return 2;
    Process runner("test.write_and_return", {"a"}, {{"lines", 3}});
    auto capture = std::make_shared<stelvane::testing::Capture>();
    runner.setStream(capture);
    QVariant result;
    // Without a context object the lambda runs directly on the emitting thread, so no event loop
    // is needed. The result is read only after wait().
    QObject::connect(&runner, &Process::done, [&](const QVariant& value) { result = value; });
    runner.start();
    runner.wait();
    // Three lines end with "out 2", so finding it shows that the text came through to the last
    // line. Status 1 means that the result or the text is missing.
    return result.isValid() && capture->all().join("").contains("out 2\n") ? 0 : 1;
});

}  // namespace
