/*
 * Turns Unix signals into a Qt signal emitted from the event loop. The handler writes the signal's
 * number as one byte to a pipe, and a socket notifier on the other end reads the bytes and emits
 * them. The pipe and the saved dispositions are shared by the whole process, so only one notifier
 * can live at a time.
 */
#include "stelvane/common/threading/signalnotifier.h"

#include "stelvane/common/errors.h"

#include <fcntl.h>
#include <unistd.h>
#include <QHash>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace stelvane {

namespace {

std::atomic<int> writeEnd{-1};
int readEnd = -1;
QHash<int, struct sigaction> previous;

// Runs in signal context, where only async-signal-safe calls such as write are allowed. errno is
// put back because the interrupted code may be about to read it.
void handler(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a wake-up; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(writeEnd.load(), &byte, 1);
    errno = saved;
}

}  // namespace

SignalNotifier::SignalNotifier(const QList<int>& numbers, QObject* parent) : QObject(parent) {
    if (writeEnd.load() >= 0) throw RuntimeError(QStringLiteral("A signal notifier already lives"));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw FileError(QStringLiteral("Cannot watch for signals: %1")
                            .arg(QString::fromLocal8Bit(strerror(errno))));
    readEnd = fds[0];
    writeEnd = fds[1];
    _notifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(_notifier.get(), &QSocketNotifier::activated, this, &SignalNotifier::receive);
    for (const int number : numbers) {
        struct sigaction old {};
        ::sigaction(number, nullptr, &old);
        // A signal ignored from the start, as nohup does with SIGHUP, stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, &old);
        previous.insert(number, old);
        _handled << number;
    }
}

SignalNotifier::~SignalNotifier() {
    // The old dispositions come back before the pipe closes, so that a signal arriving later does
    // not run the handler on a closed descriptor.
    for (const int number : std::as_const(_handled)) {
        const struct sigaction old = previous.take(number);
        ::sigaction(number, &old, nullptr);
    }
    _notifier.reset();
    ::close(writeEnd.exchange(-1));
    ::close(std::exchange(readEnd, -1));
}

void SignalNotifier::receive() {
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(readEnd, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        // The read end is non-blocking, so an emptied pipe gives an error here and ends the loop.
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) emit raised(bytes[i]);
    }
}

}  // namespace stelvane
