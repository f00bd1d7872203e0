// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/relayedrun.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"

#include <fcntl.h>
#include <unistd.h>
#include <QStringDecoder>
#include <chrono>
#include <thread>

namespace stelvane {

namespace {

constexpr qsizetype kTail = 4096;
// Reads smaller than this are progress text, which waits a little to gather.
constexpr qsizetype kTrickle = 4096;
constexpr std::chrono::milliseconds kGather{10};

struct Relay {
    UniqueFd read;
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
            if (tail->size() > kTail) tail->remove(0, tail->size() - kTail);
        }
        if (!text.isEmpty()) stream->write(text);
    }
};

}  // namespace

RelayOutcome runRelayed(const ChildSpec& given, const TextStreamPtr& out, const TextStreamPtr& err,
                        const RelayOptions& options) {
    ChildSpec setup = given;
    RelayOutcome outcome;
    Relay relays[2];
    UniqueFd writeEnds[2];
    const TextStreamPtr streams[2] = {out, err};
    int* targets[2] = {&setup.stdoutFd, &setup.stderrFd};
    const bool viaUs[2] = {options.captureOutput, options.keepErrorTail};
    // Both streams bound for one place share one route, so that what the program
    // wrote to each arrives in the order it was written.
    const bool onePlace = !options.captureOutput &&
                          (out == err || (out->fileno() >= 0 && out->fileno() == err->fileno()));
    for (int i = onePlace ? 1 : 0; i < 2; ++i) {
        if (!viaUs[i] && streams[i]->fileno() >= 0) {
            *targets[i] = streams[i]->fileno();
            continue;
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throwErrno(QStringLiteral("Cannot run %1").arg(setup.program));
        relays[i].read.reset(fds[0]);
        relays[i].stream = streams[i];
        writeEnds[i].reset(fds[1]);
        *targets[i] = fds[1];
    }
    if (onePlace) setup.stdoutFd = setup.stderrFd;
    relays[0].capture = options.captureOutput ? &outcome.output : nullptr;
    relays[1].tail = &outcome.errorTail;

    auto child = options.start ? options.start(setup) : ChildProcess::start(setup);
    writeEnds[0].reset();
    writeEnds[1].reset();
    const QString what = QStringLiteral("the output of %1").arg(setup.program);
    char buffer[65536];
    for (;;) {
        pollfd items[2];
        Relay* owners[2];
        nfds_t count = 0;
        for (Relay& relay : relays) {
            if (!relay.read.valid()) continue;
            items[count] = {relay.read.get(), POLLIN, 0};
            owners[count++] = &relay;
        }
        if (count == 0) break;
        pollItems(items, count, -1, what);
        bool trickle = false;
        for (nfds_t i = 0; i < count; ++i) {
            if (!items[i].revents) continue;
            const qsizetype n = readSome(items[i].fd, buffer, sizeof buffer, what);
            if (n > 0)
                owners[i]->pass(buffer, n);
            else
                owners[i]->read.reset();
            trickle = trickle || (n > 0 && n < kTrickle);
        }
        // MAFFT writes its progress a few bytes at a time, tens of thousands of
        // writes in a large run: read each as it comes and every one costs a poll,
        // a read and a write here, and as much again in whatever relays our text.
        // Gathered for a moment, a read takes hundreds; bulk output is not held up.
        if (trickle) std::this_thread::sleep_for(kGather);
    }
    outcome.exitCode = child->wait();
    return outcome;
}

}  // namespace stelvane
