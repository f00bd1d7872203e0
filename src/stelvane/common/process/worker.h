// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The child's side of a runner: the five pipe ends the child inherits, and
// target, which runs the job there and answers through them. Built in the
// parent; a copy of exactly these ends (their numbers) reaches the child.
//
//   Worker worker(control, data, out, err, in);   // in the parent
//   ChildSpec setup;  setup.inheritFds = worker.filenos();
//   ... startChildRole("stelvane.worker", {{"worker", worker.toVariant()}, ...}, setup);
//   worker.close();                               // the child holds them now
//
//   // in the child:
//   return Worker::fromVariant(payload["worker"].toMap()).target(job);

#include "stelvane/common/io/messagepipe.h"
#include "stelvane/common/process/processjob.h"

#include <QVariantMap>
#include <memory>
#include <vector>

namespace stelvane {

// The child-role job that runs a Worker; its payload holds "worker" and "job".
inline constexpr char kWorkerJob[] = "stelvane.worker";
// Registers that job; takeOver does it for every program.
void registerWorkerJob();

class Worker {
public:
    Worker() = default;
    Worker(PipeEnd control, PipeEnd data, PipeEnd out, PipeEnd err, PipeEnd in);
    // A child that keeps the standard streams it was started with (runRelayedJob):
    // it is the program to its user, so it says a failure there itself.
    Worker(PipeEnd control, PipeEnd data);

    // Control and data carry the answer (childoutcome.h); out and err carry
    // text; in only ever reports end of stream. The last three are null for a
    // child that keeps its standard streams.
    std::shared_ptr<PipeEnd> pipeControl, pipeData, pipeOut, pipeErr, pipeIn;

    std::vector<int> filenos() const;
    QVariantMap toVariant() const;
    // In the child: takes over the inherited descriptors named by toVariant().
    static Worker fromVariant(const QVariantMap& data);

    // In the child: installs pipe streams as the standard streams, runs the
    // job, sends its outcome and closes every end. The child's exit status:
    // 0 once the outcome went out, 1 when even sending the error failed, and
    // with the standard streams kept 1 after a failure too.
    int target(const ProcessJob& job);

    // Control, data, output, error and input, in this order.
    void close();
};

}  // namespace stelvane
