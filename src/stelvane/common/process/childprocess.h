// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One started program, owned: the destructor ends it (and its process group)
// if it still runs and reaps it, so no child outlives its owner or stays a
// zombie. Started without a shell; descriptors are handed down explicitly.
// The child keeps ignoring what the program ignored at its start, and takes
// the default for the signals the program may have taken over.
//
//   ChildSpec setup{program, {"-i", "infile"}};
//   setup.stdoutFd = preFile->fileno();
//   auto child = ChildProcess::start(setup);
//   int code = child->wait();   // exit status, or minus the signal that ended it

#include "stelvane/common/process/exithandle.h"

#include <sys/types.h>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace stelvane {

struct ChildSpec {
    static constexpr int kInherit = -1;
    static constexpr int kNull = -2;

    ChildSpec() = default;
    ChildSpec(QString program, QStringList arguments = {})
        : program(std::move(program)), arguments(std::move(arguments)) {}

    QString program;
    QStringList arguments;
    // An execute descriptor to run instead of the file `program` names, which
    // then only names it (in messages and as the child's first argument).
    int programFd = -1;
    int stdinFd = kNull;
    int stdoutFd = kInherit;
    int stderrFd = kInherit;
    std::vector<int> inheritFds;  // kept open, at the same numbers
    QString workingDirectory;     // empty: the caller's
    // A group of its own lets terminate() reach everything the child starts.
    // Such a group runs in the background of a terminal, so it ignores the
    // terminal's stop signals: with `stty tostop` its progress would stop it.
    bool ownProcessGroup = false;
};

class ChildProcess {
public:
    // FileError when the program cannot be started.
    [[nodiscard]] static std::unique_ptr<ChildProcess> start(const ChildSpec& setup);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Readable once the child has ended, and from then on.
    int exitHandle() const { return exitHandle_.fd(); }
    bool running();
    // Blocks until the child has ended; its exit status, or -signal.
    int wait();
    std::optional<int> exitCode() const { return exitCode_; }
    // SIGKILL to the child, and to its process group when it has one.
    void terminate();

    // For signal handlers (async-signal-safe): SIGKILL to every live child that
    // leads its own group and, while a LateStartScope lives, to every such child
    // whose start completes after the signal.
    static void killAllGroupsFromSignalHandler();
    // For signal handlers: `signal` to every live child that leads its own group,
    // as a program passes a stop or a continue on to its children.
    static void signalAllGroupsFromSignalHandler(int signal);

    // While it lives, an ending signal also ends every child whose start
    // completes after the signal (a start that raced it). Outside such a scope a
    // signal ends only the children live at the time.
    class LateStartScope {
    public:
        [[nodiscard]] LateStartScope();
        ~LateStartScope();
        LateStartScope(const LateStartScope&) = delete;
        LateStartScope& operator=(const LateStartScope&) = delete;
    };

private:
    ChildProcess(pid_t pid, bool ownGroup);
    bool collect(bool block);
    pid_t pid_;
    bool ownGroup_;
    ExitHandle exitHandle_;
    std::optional<int> exitCode_;
};

}  // namespace stelvane
