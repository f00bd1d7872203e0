/*
 * Runs a child process and brings its standard output and error to two text streams, optionally
 * keeping the raw output and the end of the error text. A stream with a descriptor of its own goes
 * straight to the child unless its text is wanted here; otherwise a pipe is made and a poll loop
 * passes on what arrives. The exit status is collected only after every pipe has ended.
 */
#include "stelvane/common/threading/relayedrun.h"

#include "stelvane/common/errors.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>

namespace stelvane {

namespace {

constexpr qsizetype kTail = 4096;

struct Fd {
    int fd = -1;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

struct Relay {
    Fd read;
    TextStreamPtr stream;
    QByteArray* capture = nullptr;
    QString* tail = nullptr;
    QStringDecoder decoder{QStringDecoder::Utf8};

    void pass(const char* data, qsizetype size) {
        if (capture) capture->append(data, size);
        // Stateful decoding: a letter split between two reads stays whole.
        const QString text = decoder.decode(QByteArrayView(data, size));
        if (tail) {
            *tail += text;
            // Counted in UTF-16 units, not bytes: 4000 kept plus 200 new makes 4200, so the oldest
            // 104 go.
            if (tail->size() > kTail) tail->remove(0, tail->size() - kTail);
        }
        if (!text.isEmpty()) stream->write(text);
    }
};

[[noreturn]] void fail(const QString& program, const char* what) {
    throw FileError(
        QStringLiteral("Cannot %1 %2: %3")
            .arg(QLatin1String(what), program, QString::fromLocal8Bit(strerror(errno))));
}

}  // namespace

RelayOutcome runRelayed(const ChildSpec& given, const TextStreamPtr& out, const TextStreamPtr& err,
                        const RelayOptions& options) {
    ChildSpec setup = given;
    RelayOutcome outcome;
    Relay relays[2];
    Fd writeEnds[2];
    const TextStreamPtr streams[2] = {out, err};
    int* targets[2] = {&setup.stdoutFd, &setup.stderrFd};
    const bool viaUs[2] = {options.captureOutput, options.keepErrorTail};
    for (int i = 0; i < 2; ++i) {
        // With neither stream relayed, no pipe is made and the loop below ends on its first pass.
        if (!viaUs[i] && streams[i]->fileno() >= 0) {
            *targets[i] = streams[i]->fileno();
            continue;
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) fail(setup.program, "run");
        relays[i].read.fd = fds[0];
        relays[i].stream = streams[i];
        writeEnds[i].fd = fds[1];
        *targets[i] = fds[1];
    }
    relays[0].capture = options.captureOutput ? &outcome.output : nullptr;
    relays[1].tail = &outcome.errorTail;

    auto child = options.start ? options.start(setup) : ChildProcess::start(setup);
    // A pipe reports its end only when no write end is left open, so keeping ours would leave the
    // loop waiting forever after the child has exited.
    writeEnds[0].reset();
    writeEnds[1].reset();
    char buffer[65536];
    for (;;) {
        pollfd items[2];
        Relay* owners[2];
        nfds_t count = 0;
        for (Relay& relay : relays) {
            if (relay.read.fd < 0) continue;
            items[count] = {relay.read.fd, POLLIN, 0};
            // Ended pipes are left out, so positions shift: once output has ended, items[0] is the
            // error pipe, and owners tells which relay it belongs to.
            owners[count++] = &relay;
        }
        if (count == 0) break;
        if (::poll(items, count, -1) < 0) {
            if (errno == EINTR) continue;
            fail(setup.program, "follow");
        }
        for (nfds_t i = 0; i < count; ++i) {
            // Any event leads to a read, not just POLLIN: a hang-up may come alone, and the read
            // of 0 bytes that follows is what closes the relay.
            if (!items[i].revents) continue;
            const ssize_t n = ::read(items[i].fd, buffer, sizeof buffer);
            if (n > 0)
                owners[i]->pass(buffer, n);
            else if (n == 0 || errno != EINTR)
                owners[i]->read.reset();
        }
    }
    // Waiting earlier could deadlock, with the child blocked on a full pipe that nobody reads.
    outcome.exitCode = child->wait();
    return outcome;
}

}  // namespace stelvane
