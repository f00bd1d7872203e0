// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Runs one registered job in a child process (this executable in the child
// role) and watches it from a thread of its own. The child's standard output
// and error arrive as text while it runs; its result or error comes back
// serialised; an abnormal end is reported with its exit code. quit() ends the
// child and everything it started.
//
//   auto runner = std::make_unique<Process>(analysis, "tandelo.align", QVariantList{dir});
//   runner->setStream(logStream);                 // written on the watcher thread
//   connect(runner.get(), &Process::done, this, &Main::handleDone, Qt::QueuedConnection);
//   connect(runner.get(), &Process::fail, this, &Main::handleFail, Qt::QueuedConnection);
//   connect(runner.get(), &Process::error, this, &Main::handleError, Qt::QueuedConnection);
//   runner->start();
//   ...
//   runner->quit();                               // Stop: no error notification follows

#include "stelvane/common/io/textstream.h"
#include "stelvane/common/process/childprocess.h"
#include "stelvane/common/process/processjob.h"
#include "stelvane/common/process/worker.h"
#include "stelvane/common/threading/errorptr.h"

#include <QThread>
#include <QVariant>
#include <atomic>
#include <functional>

namespace stelvane {

class Process : public QThread {
    Q_OBJECT
public:
    // KeyError for a job this program has not registered, TypeError for
    // arguments that cannot travel; both at once, in the caller's thread.
    explicit Process(ProcessJob job, QObject* parent = nullptr);
    Process(const QString& job, QVariantList args = {}, QVariantMap kwargs = {},
            QObject* parent = nullptr)
        : Process(ProcessJob{job, std::move(args), std::move(kwargs), {}}, parent) {}
    // An operation of an object: the child gets a copy of the state it declares.
    template <ProcessStateful Object>
    Process(const Object& object, const QString& job, QVariantList args = {},
            QVariantMap kwargs = {}, QObject* parent = nullptr)
        : Process(ProcessJob{job, std::move(args), std::move(kwargs), object.processState()},
                  parent) {}
    // Ends a running child and waits for the watcher.
    ~Process() override;

    // Output and error text go to `stream`, one write per message, on the
    // watcher thread; nullptr discards them. Takes precedence over
    // handleOut/handleErr of a derived runner. Call before start().
    void setStream(TextStreamPtr stream);

public slots:
    // Marks quitting and has the watcher end the child and its process group;
    // before start() it has no effect. A slot, so that connections and calls by
    // name reach it; QThread::quit is not virtual, so a call through a QThread
    // pointer would only quit the thread's (unused) event loop.
    void quit();

signals:
    void done(const QVariant& result);
    void fail(const stelvane::ErrorPtr& error);
    // The child's exit status, or minus the signal that ended it.
    void error(int code);

protected:
    void run() override;
    // Records the word and the value that follows it on the data pipe, then
    // waits for the child to end.
    virtual void handleControl(const QByteArray& word);
    virtual void handleOut(const QString& text);
    virtual void handleErr(const QString& text);

private:
    using Handler = std::function<void(const QByteArray&)>;
    void watch();
    void report(int code);
    // Blocks until fd is readable; a quit arriving meanwhile ends the child.
    void waitReadable(int fd);
    void takeQuit();

    // The parent's ends; the input's send end is closed at construction.
    PipeEnd pipeControl, pipeData, pipeOut, pipeErr, pipeIn;
    Worker worker;
    QVariantMap payload;
    std::unique_ptr<ChildProcess> process;  // touched by the watcher thread only
    TextStreamPtr stream;
    bool streamSet = false;
    QByteArray control;
    QByteArray outcome;
    std::atomic<bool> quitting{false};
    std::atomic<bool> ran{false};
    // quit() wakes the watcher through this, so the child is only ever
    // signalled and reaped from one thread.
    PipeEnd wakeReceive, wakeSend;
};

}  // namespace stelvane
