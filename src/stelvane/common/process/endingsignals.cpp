// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/endingsignals.h"

#include "stelvane/common/io/descriptor.h"
#include "stelvane/common/process/programstart.h"

#include <cerrno>

namespace stelvane {

namespace {

void onEnding(int signal) {
    const int saved = errno;
    requestEnd(signal);
    ChildProcess::killAllGroupsFromSignalHandler();
    errno = saved;
}

// Set by every SIGCONT: whether the program was stopped and continued since.
volatile sig_atomic_t continued = 0;

// Stops the children, then this program the way the signal means to, so that
// the shell reports it as stopped; runs on once continued. In an orphaned
// process group (no shell left to continue it) the system discards such a
// stop: the children then go on with the program, not stopped for good.
void onStop(int signal) {
    const int saved = errno;
    continued = 0;
    ChildProcess::signalAllGroupsFromSignalHandler(SIGSTOP);
    struct sigaction byDefault {
    }, mine{};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, &mine);
    sigset_t only, before;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::raise(signal);                               // pending: the handler blocks it
    ::sigprocmask(SIG_UNBLOCK, &only, &before);    // delivered here: the program stops
    ::sigprocmask(SIG_SETMASK, &before, nullptr);  // continued
    ::sigaction(signal, &mine, nullptr);
    if (!continued) ChildProcess::signalAllGroupsFromSignalHandler(SIGCONT);
    errno = saved;
}

void onContinue(int) {
    const int saved = errno;
    continued = 1;
    ChildProcess::signalAllGroupsFromSignalHandler(SIGCONT);
    errno = saved;
}

}  // namespace

EndingSignals::EndingSignals() {
    const struct {
        int signal;
        void (*handler)(int);
        int flags;
    } table[] = {
        // No SA_RESTART: a blocking call returns, sees the request and gives up.
        {SIGINT, onEnding, 0},
        {SIGTERM, onEnding, 0},
        {SIGHUP, onEnding, 0},
        {SIGQUIT, onEnding, 0},
        {SIGPIPE, onEnding, 0},
        {SIGTSTP, onStop, SA_RESTART},
        {SIGTTIN, onStop, SA_RESTART},
        {SIGTTOU, onStop, SA_RESTART},
        {SIGCONT, onContinue, SA_RESTART},
    };
    for (const auto& entry : table) {
        if (ignoredAtStart(entry.signal)) continue;
        struct sigaction action {
        }, old{};
        action.sa_handler = entry.handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = entry.flags;
        if (::sigaction(entry.signal, &action, &old) == 0)
            previous_.emplace_back(entry.signal, old);
    }
}

EndingSignals::~EndingSignals() {
    for (auto it = previous_.rbegin(); it != previous_.rend(); ++it)
        ::sigaction(it->first, &it->second, nullptr);
    clearEndRequest();
}

int EndingSignals::received() const {
    return endRequested();
}

}  // namespace stelvane
