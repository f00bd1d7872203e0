// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/threading/workerthread.h"

#include <cxxabi.h>
#include <QDeadlineTimer>

namespace stelvane {

WorkerThread::WorkerThread(Function function, QVariantList args, QVariantMap kwargs,
                           QObject* parent)
    : QThread(parent),
      function(std::move(function)),
      args(std::move(args)),
      kwargs(std::move(kwargs)) {}

WorkerThread::~WorkerThread() {
    if (isRunning() && !terminate())
        qWarning("WorkerThread: the function neither checks nor blocks; waiting for it to return");
    wait();
}

void WorkerThread::check() {
    if (QThread::currentThread()->isInterruptionRequested()) throw CancelledError(-1);
}

bool WorkerThread::terminate() {
    requestInterruption();
    exit(-1);
    if (wait(QDeadlineTimer(timeout))) return true;
    QThread::terminate();
    if (!wait(QDeadlineTimer(timeout))) return false;
    emit cancel(std::make_shared<TerminatedError>());
    return true;
}

// A forced end unwinds with an exception object that has no address of its
// own; binding it to the handler's reference is how the runtime means it.
__attribute__((no_sanitize("null"))) void WorkerThread::run() {
    try {
        QVariant result = function(args, kwargs);
        // A forced end still pending must not cut into Qt's own code, which holds locks.
        setTerminationEnabled(false);
        emit done(result);
    } catch (abi::__forced_unwind&) {
        throw;  // a forced termination unwinding the stack: let it finish
    } catch (const CancelledError& e) {
        setTerminationEnabled(false);
        emit cancel(ErrorPtr(e.clone()));
    } catch (...) {
        setTerminationEnabled(false);
        ErrorPtr error = Error::fromCurrentException();
        // No stack is kept; the trace names the kind and the message.
        emit fail(error, QStringLiteral("%1: %2\n").arg(error->kind(), error->message()));
    }
}

}  // namespace stelvane
