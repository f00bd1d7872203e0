// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/relayedjob.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/process/worker.h"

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
    RelayedJob run;
    run.relay = runRelayed(setup, out, err, options);
    // The child has ended: its answer is waiting (it is small enough for the
    // pipes' buffers, so the child never waited on us), or none will come.
    QByteArray word, value;
    try {
        word = control.receive();
        value = data.receive();
    } catch (const EOFError&) {
        word.clear();  // a word without its value means nothing
    }
    run.outcome = ChildOutcome::from(word, value, run.relay.exitCode);
    return run;
}

}  // namespace stelvane
