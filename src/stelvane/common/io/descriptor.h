// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Descriptors and system-call failures, said once for the whole toolkit: a
// descriptor has one owner (UniqueFd), a failure becomes a FileError that ends
// with the system's own reason, and a call that a signal interrupted is made
// again, unless a signal has asked the program to end (requestEnd).
//
//   UniqueFd dir(resumed([&] { return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
//   if (!dir.valid()) throwErrno(QStringLiteral("Cannot open the current directory"));
//   ...
//   dir.close(QStringLiteral("the current directory"));   // a failed close is an error too

#include <QString>
#include <cerrno>
#include <utility>

namespace stelvane {

// The system's reason for an error number, as messages end with it.
QString errnoMessage(int error = errno);
// FileError "<what>: <reason>".
[[noreturn]] void throwErrno(const QString& what, int error = errno);
// "signal <number> (<the system's name for it>)".
QString signalMessage(int signal);

class [[nodiscard]] UniqueFd {
public:
    UniqueFd() = default;
    [[nodiscard]] explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept { return std::exchange(fd_, -1); }
    // Closes without a word: for unwinding and for descriptors nothing was written through.
    void reset(int fd = -1) noexcept;
    // Closes and raises FileError "Cannot close <what>: <reason>" when the system
    // reports a failure (a write it could not complete may show only here).
    void close(const QString& what);

private:
    int fd_ = -1;
};

// An ending signal's handler calls requestEnd (it is async-signal-safe); from
// then on blocking input and output give up with InterruptedError instead of
// resuming, so that the program ends promptly even on a stalled pipe.
void requestEnd(int signal) noexcept;
// The signal that asked for the end, or 0.
int endRequested() noexcept;
// Forgets a request: for the scope that installed the handler, when it ends.
void clearEndRequest() noexcept;
// InterruptedError when an end has been requested.
void throwIfEndRequested();

// Makes a call that fails with -1 and errno until no signal interrupts it.
template <class Call>
auto resumed(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

// The same for blocking input and output: an interruption after requestEnd
// raises InterruptedError instead.
template <class Call>
auto resumedUnlessEnding(Call call) {
    for (;;) {
        throwIfEndRequested();
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

}  // namespace stelvane
