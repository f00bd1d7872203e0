/*
 * Starts a program with fork and execve, its standard streams routed as the setup asks, and
 * follows it until it has ended. start() prepares all memory before the fork and then reads a pipe
 * that tells it whether the exec worked. Every way of learning about the end goes through
 * collect(), which reaps the child once and keeps its exit code. Children with a process group of
 * their own are also entered in a table of atomics, from which a signal handler can kill them all.
 */
#include "stelvane/common/threading/childprocess.h"

#include "stelvane/common/errors.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace stelvane {

namespace {

constexpr int kGroupSlots = 256;
// A fixed array of atomics, because a signal handler may neither allocate nor lock. 0 marks a free
// slot.
std::atomic<pid_t> liveGroups[kGroupSlots];
std::atomic<bool> groupsEnded{false};

void rememberGroup(pid_t pid) {
    for (auto& slot : liveGroups) {
        // Set anew for each slot: a failed exchange overwrites it with the value found.
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
}

void forgetGroup(pid_t pid) {
    for (auto& slot : liveGroups) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

// Closes its descriptor on every way out of start(), throws included; -1 means nothing to close.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Runs in the forked child before exec: only async-signal-safe calls.
[[noreturn]] void execChild(const ChildSpec& setup, char* const* argv, const char* dir, int nullFd,
                            pid_t parent, int errorFd) {
    if (setup.ownProcessGroup) ::setpgid(0, 0);
    // The child must not outlive its starter, even if the starter is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the starter died before prctl took effect, no death signal would come; a changed parent
    // id shows that.
    if (::getppid() != parent) ::_exit(127);
    // The signal mask and ignored signals survive exec, so both are reset here or the program
    // would start with the caller's.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, SIG_DFL);
    const int wanted[3] = {setup.stdinFd == ChildSpec::kNull ? nullFd : setup.stdinFd,
                           setup.stdoutFd == ChildSpec::kNull ? nullFd : setup.stdoutFd,
                           setup.stderrFd == ChildSpec::kNull ? nullFd : setup.stderrFd};
    for (int target = 0; target < 3; ++target) {
        const int source = wanted[target];
        if (source == ChildSpec::kInherit) continue;
        // dup2 clears close-on-exec on the copy, but does nothing when both numbers are equal, so
        // there the flag is cleared by hand.
        if (source == target)
            ::fcntl(target, F_SETFD, 0);
        else if (::dup2(source, target) < 0)
            goto failed;
    }
    for (int fd : setup.inheritFds)
        if (fd > 2) ::fcntl(fd, F_SETFD, 0);
    // execve searches no PATH, and a relative program path is resolved after this change, from the
    // new directory.
    if (dir && ::chdir(dir) != 0) goto failed;
    ::execve(argv[0], argv, environ);
failed:
    // Taken before write can change it. The parent reads these bytes as the reason for the
    // failure.
    const int error = errno;
    [[maybe_unused]] ssize_t n = ::write(errorFd, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const ChildSpec& setup) {
    // Everything the child needs is prepared before fork: after it, no allocation.
    std::vector<QByteArray> strings;
    strings.push_back(QFile::encodeName(setup.program));
    for (const QString& arg : setup.arguments) strings.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    // argv only points into strings, which must stay alive and unchanged until the fork. Program
    // /bin/ls with argument -l gives "/bin/ls", "-l" and the closing null.
    for (QByteArray& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(setup.workingDirectory);

    Fd nullFd{::open("/dev/null", O_RDWR | O_CLOEXEC)};
    int errorPipe[2];
    if (nullFd.fd < 0 || ::pipe2(errorPipe, O_CLOEXEC) != 0)
        throw FileError(QStringLiteral("Cannot start %1: %2")
                            .arg(setup.program, QString::fromLocal8Bit(strerror(errno))));
    Fd readError{errorPipe[0]}, writeError{errorPipe[1]};

    // Taken before the fork, for the child to compare with getppid().
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw FileError(QStringLiteral("Cannot start %1: %2")
                            .arg(setup.program, QString::fromLocal8Bit(strerror(errno))));
    if (pid == 0)
        execChild(setup, argv.data(), setup.workingDirectory.isEmpty() ? nullptr : dir.constData(),
                  nullFd.fd, parent, writeError.fd);
    if (setup.ownProcessGroup) {
        ::setpgid(pid, pid);  // also here, so that terminate() finds the group at once
        rememberGroup(pid);
        // A signal that came while this child was being started must still end it.
        if (groupsEnded.load()) ::killpg(pid, SIGKILL);
    }
    ::close(std::exchange(writeError.fd, -1));
    // Waits for the exec. Success closes the child's close-on-exec end and read returns 0, which
    // is why our own write end had to be closed first; a missing program sends ENOENT and n is
    // sizeof(int).
    int childErrno = 0;
    ssize_t n;
    do n = ::read(readError.fd, &childErrno, sizeof childErrno);
    while (n < 0 && errno == EINTR);
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    // Owned from here on, so that the throws below still leave the child reaped by the destructor.
    std::unique_ptr<ChildProcess> child(new ChildProcess(pid, pidfd, setup.ownProcessGroup));
    if (n == sizeof childErrno) {
        child->wait();
        throw FileError(QStringLiteral("Cannot start %1: %2")
                            .arg(setup.program, QString::fromLocal8Bit(strerror(childErrno))));
    }
    if (pidfd < 0) {
        const int error = errno;
        child->terminate();
        throw FileError(QStringLiteral("Cannot watch %1: %2")
                            .arg(setup.program, QString::fromLocal8Bit(strerror(error))));
    }
    return child;
}

ChildProcess::ChildProcess(pid_t pid, int pidfd, bool ownGroup)
    : pid_(pid), pidfd_(pidfd), ownGroup_(ownGroup) {}

// Dropping the object of a running child kills it and waits, so no zombie stays behind.
ChildProcess::~ChildProcess() {
    if (!exitCode_) {
        terminate();
        wait();
    }
    if (pidfd_ >= 0) ::close(pidfd_);
}

bool ChildProcess::collect(bool block) {
    if (exitCode_) return true;
    siginfo_t info{};
    // Look without reaping first: the group is ended while its id cannot be reused yet.
    const int flags = WEXITED | WNOWAIT | (block ? 0 : WNOHANG);
    while (::waitid(P_PID, id_t(pid_), &info, flags) != 0) {
        if (errno == EINTR) continue;
        exitCode_ = -SIGKILL;  // reaped by someone else: it has ended in any case
        return true;
    }
    // Without blocking, waitid also succeeds when nothing has ended yet, and then leaves si_pid at
    // 0.
    if (info.si_pid == 0) return false;
    // Whatever the child started dies with it (death signal); make sure of it.
    if (ownGroup_) ::killpg(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit with status 3 gives 3, an end by SIGKILL gives -9.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    if (ownGroup_) forgetGroup(pid_);
    return true;
}

// May reap the child as a side effect; a later wait() then returns the kept code.
bool ChildProcess::running() {
    return !collect(false);
}

int ChildProcess::wait() {
    collect(true);
    return *exitCode_;
}

void ChildProcess::terminate() {
    // Once reaped, the id may belong to another process and must not be signalled. This only sends
    // the kill; wait() collects the end.
    if (exitCode_) return;
    if (ownGroup_) ::killpg(pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
}

void ChildProcess::killAllGroupsFromSignalHandler() {
    // Set before the scan, while start() records its group before reading the flag: a group being
    // started is seen by one side or the other. The flag is never cleared, so later children with
    // their own group are killed at once.
    groupsEnded.store(true);
    for (auto& slot : liveGroups) {
        const pid_t pid = slot.load();
        if (pid > 0) ::killpg(pid, SIGKILL);
    }
}

}  // namespace stelvane
