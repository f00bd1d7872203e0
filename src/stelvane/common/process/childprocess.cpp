// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/childprocess.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/process/childgroups.h"
#include "stelvane/common/process/programstart.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <csignal>
#include <iterator>

extern char** environ;

namespace stelvane {

namespace {

// The signals this toolkit's programs may take over; the child gets what the
// program found at its start.
constexpr int kTakenOver[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                              SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
constexpr int kSignals = int(std::size(kTakenOver));

// Whether a process of the group still runs (a zombie has ended).
bool groupRuns(pid_t group) {
    if (::kill(-group, 0) != 0) return false;  // no member at all: the usual case
    const QByteArray wanted = QByteArray::number(group);
    for (const QString& pid :
         QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        QFile file(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray stat = file.readAll();
        // pid (name) state ppid pgrp ...; the name may hold blanks and parentheses.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2] == wanted && fields[0] != "Z") return true;
    }
    return false;
}

// SIGKILL reaches the group's other members asynchronously: one may run (and
// write into the folder it works in) for a moment after the leader is reaped.
// Whoever removes that folder next needs them gone; they die within
// milliseconds, so a short bounded wait is enough.
void awaitGroupEnd(pid_t group) {
    const QDeadlineTimer deadline(2000);
    while (groupRuns(group) && !deadline.hasExpired()) ::usleep(1000);
}

// Everything the child needs, made before it starts: after that, no allocation.
struct Prepared {
    std::vector<QByteArray> strings;
    std::vector<char*> argv;
    QByteArray dir;
    UniqueFd null;
    bool ignore[kSignals];
    std::vector<char> stack = std::vector<char>(64 * 1024);  // the child's until exec
};

// Runs in the child before exec, in the parent's memory: only async-signal-safe
// calls, and nothing written but the child's own stack.
[[noreturn]] void execChild(const ChildSpec& setup, const Prepared& p, pid_t parent, int errorFd) {
    if (setup.ownProcessGroup) ::setpgid(0, 0);
    // The child must not outlive its starter, even if the starter is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    // Signals are blocked since the start: the parent's handlers go before any
    // can run here, in memory that is still the parent's.
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_DFL &&
            action.sa_handler != SIG_IGN)
            ::signal(signal, SIG_DFL);
    }
    for (int i = 0; i < kSignals; ++i) ::signal(kTakenOver[i], p.ignore[i] ? SIG_IGN : SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int wanted[3] = {setup.stdinFd, setup.stdoutFd, setup.stderrFd};
    for (int target = 0; target < 3; ++target) {
        const int source = wanted[target] == ChildSpec::kNull ? p.null.get() : wanted[target];
        if (source == ChildSpec::kInherit) continue;
        if (source == target)
            ::fcntl(target, F_SETFD, 0);
        else if (::dup2(source, target) < 0)
            goto failed;
    }
    for (int fd : setup.inheritFds)
        if (fd > 2) ::fcntl(fd, F_SETFD, 0);
    if (!setup.workingDirectory.isEmpty() && ::chdir(p.dir.constData()) != 0) goto failed;
    // The parent waits until exec: a program ending on a signal meanwhile would
    // otherwise find this child only once it already runs. (Not raise(): it
    // would find the parent's thread.)
    if (setup.ownProcessGroup && childgroups::endedSinceScopeBegan()) ::kill(::getpid(), SIGKILL);
    if (setup.programFd >= 0)
        ::fexecve(setup.programFd, p.argv.data(), environ);
    else
        ::execve(p.argv[0], p.argv.data(), environ);
failed:
    const int error = errno;
    [[maybe_unused]] ssize_t n = ::write(errorFd, &error, sizeof error);
    ::_exit(127);
}

void prepare(const ChildSpec& setup, Prepared& p) {
    p.strings.push_back(encodePath(setup.program));
    for (const QString& arg : setup.arguments) p.strings.push_back(encodePath(arg));
    for (QByteArray& s : p.strings) p.argv.push_back(s.data());
    p.argv.push_back(nullptr);
    p.dir = encodePath(setup.workingDirectory);
    p.null = openPath(QStringLiteral("/dev/null"), O_RDWR);
    for (int i = 0; i < kSignals; ++i) {
        const int signal = kTakenOver[i];
        // A group in the background would stop on writing to (or reading) the terminal.
        const bool background = signal == SIGTTOU || signal == SIGTTIN;
        p.ignore[i] = ignoredAtStart(signal) || (setup.ownProcessGroup && background);
    }
}

struct CloneStart {
    const ChildSpec* setup;
    const Prepared* prepared;
    pid_t parent;
    int errorFd;
};

[[maybe_unused]] int startChild(void* start) {  // not under AddressSanitizer
    const auto* s = static_cast<const CloneStart*>(start);
    execChild(*s->setup, *s->prepared, s->parent, s->errorFd);
}

// The child borrows the parent's memory until exec, as posix_spawn's does: a
// fork would copy the page tables of a process that may hold gigabytes, and
// every other thread that touches new memory would wait for the copy. Built
// with AddressSanitizer, whose checks cannot follow that child, it forks.
pid_t spawn(const ChildSpec& setup, const Prepared& prepared, pid_t parent, int errorFd) {
#if defined(__SANITIZE_ADDRESS__)
    const pid_t pid = ::fork();
    if (pid == 0) execChild(setup, prepared, parent, errorFd);
    return pid;
#else
    CloneStart start{&setup, &prepared, parent, errorFd};
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &old);
    auto* top = const_cast<char*>(prepared.stack.data()) + prepared.stack.size();
    const pid_t pid = ::clone(startChild, top, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return pid;
#endif
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const ChildSpec& setup) {
    Prepared prepared;
    prepare(setup, prepared);
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        throwErrno(QStringLiteral("Cannot start %1").arg(setup.program));
    UniqueFd readError(errorPipe[0]), writeError(errorPipe[1]);

    const pid_t parent = ::getpid();
    const pid_t pid = spawn(setup, prepared, parent, writeError.get());
    if (pid < 0) throwErrno(QStringLiteral("Cannot start %1").arg(setup.program));
    if (setup.ownProcessGroup) {
        ::setpgid(pid, pid);  // also here, so that terminate() finds the group at once
        childgroups::remember(pid);
        // A signal that came while this child was being started must still end it.
        if (childgroups::endedSinceScopeBegan()) ::killpg(pid, SIGKILL);
    }
    writeError.reset();
    std::unique_ptr<ChildProcess> child;
    try {
        child.reset(new ChildProcess(pid, setup.ownProcessGroup));
    } catch (...) {
        ::kill(pid, SIGKILL);
        if (setup.ownProcessGroup) ::killpg(pid, SIGKILL);
        resumed([&] { return ::waitpid(pid, nullptr, 0); });
        if (setup.ownProcessGroup) childgroups::forget(pid);
        throw;
    }
    // Closed by a successful exec, or an errno from a failed one.
    int childErrno = 0;
    const ssize_t n =
        resumed([&] { return ::read(readError.get(), &childErrno, sizeof childErrno); });
    if (n == sizeof childErrno) {
        child->wait();
        throwErrno(QStringLiteral("Cannot start %1").arg(setup.program), childErrno);
    }
    return child;
}

ChildProcess::ChildProcess(pid_t pid, bool ownGroup)
    : pid_(pid), ownGroup_(ownGroup), exitHandle_(pid) {}

ChildProcess::~ChildProcess() {
    if (!exitCode_) {
        terminate();
        wait();
    }
}

bool ChildProcess::collect(bool block) {
    if (exitCode_) return true;
    if (!block && !exitHandle_.ready()) return false;
    // Seen ended but not reaped yet: its group is ended while the id cannot be reused.
    exitHandle_.waitEnded();
    // Whatever the child started dies with it (death signal); make sure of it.
    if (ownGroup_) ::killpg(pid_, SIGKILL);
    int status = 0;
    if (resumed([&] { return ::waitpid(pid_, &status, 0); }) < 0)
        exitCode_ = -SIGKILL;  // reaped by someone else: it has ended in any case
    else
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    if (ownGroup_) {
        awaitGroupEnd(pid_);
        childgroups::forget(pid_);
    }
    return true;
}

bool ChildProcess::running() {
    return !collect(false);
}

int ChildProcess::wait() {
    collect(true);
    return *exitCode_;
}

void ChildProcess::terminate() {
    if (exitCode_) return;
    if (ownGroup_) ::killpg(pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
}

void ChildProcess::killAllGroupsFromSignalHandler() {
    childgroups::endAll();
}

void ChildProcess::signalAllGroupsFromSignalHandler(int signal) {
    childgroups::signalAll(signal);
}

ChildProcess::LateStartScope::LateStartScope() {
    childgroups::enterScope();
}

ChildProcess::LateStartScope::~LateStartScope() {
    childgroups::leaveScope();
}

}  // namespace stelvane
