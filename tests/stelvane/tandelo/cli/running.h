// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The one way the tests start tandelo-align: with its arguments, or through
// bash where a case needs what only a shell does (a pipeline, a FIFO, ulimit,
// trap, setsid, a closed descriptor): the script then says how ("$ALIGN" is
// the program, $1... the arguments). The test watches the output while the
// program runs and ends it at a deadline if it hangs.
//
//   Running run({"-s", "ginsi", input});
//   ASSERT_TRUE(run.waitFor([&] { return run.err.contains("All-to-all"); }));
//   ::kill(run.pid(), SIGHUP);
//   const int code = run.finish();   // 128 + 1
//   Running piped(Shell{"cat \"$1\" | \"$ALIGN\" -s fftns1 -"}, {input});

#include "stelvane/common/io/rawio.h"
#include "stelvane/common/process/childprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <QDeadlineTimer>
#include <algorithm>
#include <functional>
#include <memory>

namespace testing_support {

using namespace stelvane;

// How to start it: standard descriptors to hand down, a pty to drain, a folder.
struct RunSetup {
    int stdinFd = ChildSpec::kNull;
    int stdoutFd = -1;  // -1: captured in `out`
    int stderrFd = -1;  // -1: captured in `err`
    int terminal = -1;  // a pty's master, drained into `tty`
    QString directory;
    // A process group of its own, as a shell with job control gives a job: then
    // the group is never orphaned, however the test itself was started.
    bool ownGroup = false;
};

// A bash script that starts the program.
struct Shell {
    QString script;
};

class Running {
public:
    using Setup = RunSetup;

    explicit Running(const QStringList& args, const Setup& setup = {})
        : Running(ChildSpec(QStringLiteral(TANDELO_ALIGN), args), setup) {}
    Running(const Shell& shell, const QStringList& args, const Setup& setup = {})
        : Running(
              ChildSpec(
                  QStringLiteral("/bin/bash"),
                  QStringList{QStringLiteral("-c"), shell.script, QStringLiteral("bash")} + args),
              setup) {}
    // The streams are read into this object's members.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    pid_t pid() const { return child_->pid(); }

    // Reads what has come within `timeoutMs`; true while anything may still come.
    bool pump(int timeoutMs) {
        std::vector<pollfd> items;
        for (const Source& source : sources_)
            if (source.fd.valid()) items.push_back({source.fd.get(), POLLIN, 0});
        if (items.empty()) return false;
        if (::poll(items.data(), nfds_t(items.size()), timeoutMs) <= 0) return true;
        for (Source& source : sources_) {
            if (!source.fd.valid()) continue;
            char buffer[65536];
            const ssize_t n = ::read(source.fd.get(), buffer, sizeof buffer);
            if (n > 0)
                source.into->append(buffer, n);
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                source.fd.reset();  // a pty's master reads EIO once the last user is gone
        }
        return true;
    }

    // Polls, reading, until `condition` holds or the deadline passes.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            pump(10);
        }
        return true;
    }

    // The exit status as a shell gives it (128 + a signal); -1 when it still ran
    // at the deadline, and was killed then. Reads until every captured stream
    // has ended, so whoever holds a pty's other end must have let go of it.
    int finish(int timeoutMs = 60000) {
        const QDeadlineTimer deadline(timeoutMs);
        while (pump(10) && !deadline.hasExpired()) {
        }
        pollfd ended{child_->exitHandle(), POLLIN, 0};
        if (::poll(&ended, 1, int(std::max<qint64>(0, deadline.remainingTime()))) != 1) {
            child_->terminate();
            child_->wait();
            return -1;
        }
        const int code = child_->wait();
        return code < 0 ? 128 - code : code;
    }

    QByteArray out, err, tty;

private:
    Running(ChildSpec child, const Setup& setup) {
        child.stdinFd = setup.stdinFd;
        child.workingDirectory = setup.directory;
        child.ownProcessGroup = setup.ownGroup;
        child.stdoutFd = capture(setup.stdoutFd, &out);
        child.stderrFd = capture(setup.stderrFd, &err);
        if (setup.terminal >= 0) sources_.push_back({UniqueFd(::dup(setup.terminal)), &tty});
        child_ = ChildProcess::start(child);
        writeEnds_.clear();  // the child holds them now
    }
    struct Source {
        UniqueFd fd;
        QByteArray* into;
    };
    int capture(int given, QByteArray* into) {
        if (given >= 0) return given;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throwErrno(QStringLiteral("pipe"));
        ::fcntl(fds[1], F_SETFL, 0);  // the child's end blocks as usual
        sources_.push_back({UniqueFd(fds[0]), into});
        writeEnds_.emplace_back(fds[1]);
        return fds[1];
    }
    std::vector<Source> sources_;
    std::vector<UniqueFd> writeEnds_;
    std::unique_ptr<ChildProcess> child_;
};

}  // namespace testing_support
