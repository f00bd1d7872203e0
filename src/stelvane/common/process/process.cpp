// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/process.h"

#include "stelvane/common/io/rawio.h"
#include "stelvane/common/process/childoutcome.h"
#include "stelvane/common/process/childrole.h"

#include <cxxabi.h>

namespace stelvane {

namespace {

// Blocks without a time limit until at least one item is ready.
void waitAny(std::vector<pollfd>& items) {
    pollItems(items.data(), nfds_t(items.size()), -1, QStringLiteral("the child"));
}

}  // namespace

Process::Process(ProcessJob job, QObject* parent) : QThread(parent) {
    ProcessJob::checkRegistered(job.id);
    const QByteArray packed = job.pack();
    auto [control0, control1] = duplexPipe();
    auto [data0, data1] = duplexPipe();
    auto [outReceive, outSend] = simplexPipe();
    auto [errReceive, errSend] = simplexPipe();
    auto [inReceive, inSend] = simplexPipe();
    inSend.close();  // the child's standard input is at end of stream from the start
    pipeControl = std::move(control0);
    pipeData = std::move(data0);
    pipeOut = std::move(outReceive);
    pipeErr = std::move(errReceive);
    pipeIn = std::move(inSend);
    worker = Worker(std::move(control1), std::move(data1), std::move(outSend), std::move(errSend),
                    std::move(inReceive));
    payload = {{QStringLiteral("worker"), worker.toVariant()}, {QStringLiteral("job"), packed}};
    auto [wakeEnd, quitEnd] = simplexPipe();
    wakeReceive = std::move(wakeEnd);
    wakeSend = std::move(quitEnd);
}

Process::~Process() {
    quit();
    wait();
}

void Process::setStream(TextStreamPtr stream) {
    this->stream = std::move(stream);
    streamSet = true;
}

void Process::quit() {
    // Only once start() has been called: the mark then cannot be lost to a
    // watcher that has not begun yet.
    if (isRunning()) {
        quitting = true;
        try {
            wakeSend.send(QByteArrayLiteral("quit"));
        } catch (...) {
            // Cannot happen while this object holds the other end; nothing to do.
        }
    }
    QThread::quit();
}

// Binding a forced end's exception object to a reference is how the runtime
// means it, although the object has no address of its own.
__attribute__((no_sanitize("null"))) void Process::run() {
    if (ran.exchange(true)) {
        emit fail(
            std::make_shared<RuntimeError>(QStringLiteral("A runner runs its job only once")));
        return;
    }
    std::optional<int> code;
    ErrorPtr failure;
    try {
        watch();
        code = process->wait();
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        // A failure of the watcher itself (the child cannot start, the stream
        // refuses text): the run is over, its child too.
        failure = Error::fromCurrentException();
    }
    process.reset();
    worker.close();
    for (PipeEnd* end : {&pipeControl, &pipeData, &pipeOut, &pipeErr}) end->close();
    if (failure && !quitting) emit fail(failure);
    if (code) report(*code);
}

void Process::watch() {
    ChildSpec setup;
    setup.stdinFd = setup.stdoutFd = setup.stderrFd = ChildSpec::kNull;
    setup.inheritFds = worker.filenos();
    setup.ownProcessGroup = true;
    process = startChildRole(QString::fromLatin1(kWorkerJob), payload, setup);
    worker.close();

    const auto relay = [this](void (Process::*handler)(const QString&)) -> Handler {
        if (streamSet)
            return [this](const QByteArray& message) {
                if (stream) stream->write(QString::fromUtf8(message));
            };
        return [this, handler](const QByteArray& message) {
            (this->*handler)(QString::fromUtf8(message));
        };
    };
    struct Item {
        PipeEnd* pipe;
        Handler handler;
    };
    std::vector<Item> items = {
        {&pipeControl, [this](const QByteArray& word) { handleControl(word); }},
        {&pipeOut, relay(&Process::handleOut)},
        {&pipeErr, relay(&Process::handleErr)}};
    for (;;) {
        std::vector<pollfd> fds{{process->exitHandle(), POLLIN, 0}};
        for (const Item& item : items) fds.push_back({item.pipe->fileno(), POLLIN, 0});
        fds.push_back({wakeReceive.fileno(), POLLIN, 0});
        waitAny(fds);
        if (fds.back().revents) takeQuit();
        bool pipeReady = false;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!fds[i + 1].revents) continue;
            pipeReady = true;
            QByteArray message;
            try {
                message = items[i].pipe->receive();
            } catch (const Error&) {
                items[i].pipe = nullptr;  // end of stream, or broken: nothing more will come
                continue;
            }
            items[i].handler(message);
        }
        std::erase_if(items, [](const Item& item) { return !item.pipe; });
        // The exit handle stays ready; once the pipes have nothing more, the run is over.
        if (fds.front().revents && !pipeReady) return;
    }
}

void Process::handleControl(const QByteArray& word) {
    control = word;
    try {
        waitReadable(pipeData.fileno());
        outcome = pipeData.receive();
    } catch (const EOFError&) {
        // Ended between its two sends: a word without its value means nothing.
        control.clear();
    }
    waitReadable(process->exitHandle());
}

void Process::handleOut(const QString&) {}
void Process::handleErr(const QString&) {}

void Process::report(int code) {
    if (code != 0 && !quitting) {
        emit error(code);
        return;
    }
    const ChildOutcome answered = ChildOutcome::from(control, outcome, code);
    if (answered.kind == ChildOutcome::Kind::Result)
        emit done(answered.result);
    else if (answered.kind == ChildOutcome::Kind::Failure)
        emit fail(answered.failure);
}

void Process::waitReadable(int fd) {
    for (;;) {
        std::vector<pollfd> fds{{fd, POLLIN, 0}, {wakeReceive.fileno(), POLLIN, 0}};
        waitAny(fds);
        if (fds[1].revents) takeQuit();
        if (fds[0].revents) return;
    }
}

void Process::takeQuit() {
    wakeReceive.receive();
    if (process) process->terminate();
}

}  // namespace stelvane
