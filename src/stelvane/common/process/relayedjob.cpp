// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/relayedjob.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/process/worker.h"

#include <pthread.h>
#include <csignal>
#include <thread>

namespace stelvane {

RelayedJob runRelayedJob(const ProcessJob& job, const ChildSpec& given, const TextStreamPtr& out,
                         const TextStreamPtr& err, RelayOptions options) {
    ProcessJob::checkRegistered(job.id);
    const QVariantMap payload{{QStringLiteral("job"), job.pack()}};
    auto [control, controlChild] = duplexPipe();
    auto [data, dataChild] = duplexPipe();
    Worker worker(std::move(controlChild), std::move(dataChild));
    ChildSpec setup = given;
    for (int fd : worker.filenos()) setup.inheritFds.push_back(fd);
    options.start = [&](const ChildSpec& routed) {
        QVariantMap withWorker = payload;
        withWorker.insert(QStringLiteral("worker"), worker.toVariant());
        auto child = startChildRole(QString::fromLatin1(kWorkerJob), withWorker, routed);
        worker.close();  // the child holds them now: its end is the pipes' end
        return child;
    };
    // Read while the relay runs, so that an answer larger than the pipes hold
    // cannot keep the child from ending. Signals stay with the program's threads.
    QByteArray word, value;
    std::thread reader;
    {
        struct Unblock {
            sigset_t old;
            ~Unblock() { ::pthread_sigmask(SIG_SETMASK, &old, nullptr); }
        } unblock{};
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &unblock.old);
        reader = std::thread([&control = control, &data = data, &word, &value] {
            try {
                word = control.receive();
                value = data.receive();
            } catch (...) {
                word.clear();  // none, or a word without its value: no answer
            }
        });
    }
    RelayedJob run;
    {
        // On every path our copies of the child's ends go first: the reader
        // then ends with the child (which an error here has ended), or at once
        // when none started.
        struct Join {
            Worker& worker;
            std::thread& reader;
            ~Join() {
                worker.close();
                reader.join();
            }
        } join{worker, reader};
        run.relay = runRelayed(setup, out, err, options);
    }
    run.outcome = ChildOutcome::from(word, value, run.relay.exitCode);
    return run;
}

}  // namespace stelvane
