// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Runs one function on a worker thread of this process, with cooperative
// cancellation: the function calls check() now and then, and terminate()
// asks it to stop, forcing the thread down if it does not within `timeout`.
// exit(code) is the thread's own: it ends an event loop, never the function.
//
//   WorkerThread worker([](const QVariantList& args, const QVariantMap&) {
//       for (const QVariant& path : args) { WorkerThread::check(); index(path); }
//       return QVariant(args.size());
//   }, paths);
//   connect(&worker, &WorkerThread::done, this, &Index::handleDone, Qt::QueuedConnection);
//   connect(&worker, &WorkerThread::cancel, this, &Index::handleCancel, Qt::QueuedConnection);
//   worker.start();
//   ...
//   if (!worker.terminate()) warn();   // blocks up to twice `timeout` ms

#include "stelvane/common/threading/errorptr.h"

#include <QThread>
#include <QVariant>
#include <functional>

namespace stelvane {

class WorkerThread : public QThread {
    Q_OBJECT
public:
    using Function = std::function<QVariant(const QVariantList& args, const QVariantMap& kwargs)>;

    explicit WorkerThread(Function function, QVariantList args = {}, QVariantMap kwargs = {},
                          QObject* parent = nullptr);
    // A running thread is terminated first; one that cannot be forced down is
    // waited for, after a warning, since a running QThread cannot be destroyed.
    ~WorkerThread() override;

    // From the function, on the worker thread: CancelledError(-1) once
    // interruption has been requested, else nothing.
    static void check();

    // Hides QThread::terminate: requests interruption and exit(-1), waits up
    // to `timeout` ms, then forces the thread down and waits up to `timeout` ms
    // more; once it is down, emits cancel with a TerminatedError from the
    // calling thread. Forcing acts at the function's next blocking call (doing
    // more could stop the thread inside an allocation or a lock), so a function
    // that neither checks nor blocks is not down then: false says so, and the
    // thread ends when the function returns or next blocks. True once it is down.
    bool terminate();

    int timeout = 1000;

signals:
    void done(const QVariant& result);
    // Any error but CancelledError, with its trace as text.
    void fail(const stelvane::ErrorPtr& error, const QString& trace);
    // The function's CancelledError, or the TerminatedError of a forced end.
    void cancel(const stelvane::ErrorPtr& error);

protected:
    void run() override;

private:
    Function function;
    QVariantList args;
    QVariantMap kwargs;
};

}  // namespace stelvane
