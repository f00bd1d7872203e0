// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/worker.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/pipeio.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/process/childoutcome.h"
#include "stelvane/common/process/childrole.h"

#include <fcntl.h>

namespace stelvane {

namespace {

// Keys of the map between toVariant() and fromVariant(), in the order of the ends array there. The
// indexes in fromVariant() rely on this order.
const char* const kNames[] = {"control", "data", "out", "err", "in"};

// Programs the job starts must not inherit the pipes: a lingering one would
// hold them open after the child has gone.
PipeEnd adopt(int fd, bool canSend, bool canReceive) {
    // A key absent from the map arrives here as -1; a number that is not open in this process
    // makes fcntl fail.
    if (fd < 0 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
        throw RuntimeError(QStringLiteral("The child did not inherit its pipes"));
    return PipeEnd(fd, canSend, canReceive);
}

}  // namespace

void registerWorkerJob() {
    // A payload that cannot be read ends the child with status 1: the parent then
    // reports that code.
    registerChildJob(QString::fromLatin1(kWorkerJob), [](const QVariantMap& payload) {
        // Both parts of the payload are read before target() is entered, so a failure in either is
        // not answered through the pipes.
        Worker worker = Worker::fromVariant(payload.value(QStringLiteral("worker")).toMap());
        return worker.target(
            ProcessJob::unpack(payload.value(QStringLiteral("job")).toByteArray()));
    });
}

// The ends are shared because target() hands the same ones to the streams it installs.
Worker::Worker(PipeEnd control, PipeEnd data, PipeEnd out, PipeEnd err, PipeEnd in)
    : pipeControl(std::make_shared<PipeEnd>(std::move(control))),
      pipeData(std::make_shared<PipeEnd>(std::move(data))),
      pipeOut(std::make_shared<PipeEnd>(std::move(out))),
      pipeErr(std::make_shared<PipeEnd>(std::move(err))),
      pipeIn(std::make_shared<PipeEnd>(std::move(in))) {}

// Leaves the other three null, which filenos(), toVariant() and close() skip and target() takes as
// the sign to keep the standard streams.
Worker::Worker(PipeEnd control, PipeEnd data)
    : pipeControl(std::make_shared<PipeEnd>(std::move(control))),
      pipeData(std::make_shared<PipeEnd>(std::move(data))) {}

std::vector<int> Worker::filenos() const {
    std::vector<int> fds;
    for (const auto& end : {pipeControl, pipeData, pipeOut, pipeErr, pipeIn})
        if (end) fds.push_back(end->fileno());
    return fds;
}

QVariantMap Worker::toVariant() const {
    QVariantMap data;
    const std::shared_ptr<PipeEnd> ends[] = {pipeControl, pipeData, pipeOut, pipeErr, pipeIn};
    // Absent ends get no key: control on 5 and data on 7 give {"control": 5, "data": 7}, and the
    // missing "out" tells fromVariant() which kind of worker to build.
    for (size_t i = 0; i < std::size(ends); ++i)
        if (ends[i]) data.insert(QString::fromLatin1(kNames[i]), ends[i]->fileno());
    return data;
}

Worker Worker::fromVariant(const QVariantMap& data) {
    auto fd = [&](int i) { return data.value(QString::fromLatin1(kNames[i]), -1).toInt(); };
    if (!data.contains(QString::fromLatin1(kNames[2])))
        return Worker(adopt(fd(0), true, true), adopt(fd(1), true, true));
    // Once "out" is there, "err" and "in" must be too, or adopt() throws on their -1. Control and
    // data go both ways, out and err only send, in only receives.
    return Worker(adopt(fd(0), true, true), adopt(fd(1), true, true), adopt(fd(2), true, false),
                  adopt(fd(3), true, false), adopt(fd(4), false, true));
}

int Worker::target(const ProcessJob& job) {
    int status = 0;
    try {
        // The streams are replaced before the job runs, so that what it writes through them goes
        // to the pipes from the start.
        if (pipeOut) {
            StreamHolder& streams = standardStreams();
            streams.setStream(QStringLiteral("stdout"),
                              std::make_shared<PipeIO>(pipeOut, QStringLiteral("w")));
            streams.setStream(QStringLiteral("stderr"),
                              std::make_shared<PipeIO>(pipeErr, QStringLiteral("w")));
            streams.setStream(QStringLiteral("stdin"),
                              std::make_shared<PipeIO>(pipeIn, QStringLiteral("r")));
        }
        const ErrorPtr failed = answer(*pipeControl, *pipeData, [&] { return job.run(); });
        // With pipes for its streams the child leaves status 0 after a failed job, since the
        // answer carries the failure. A child with its own standard streams also says it there and
        // ends with 1.
        if (failed && !pipeOut) {
            sayChildFailure(*failed);
            status = 1;
        }
    } catch (...) {
        // Nothing thrown above leaves this method, so the ends are closed on this path as well.
        status = 1;
    }
    close();
    return status;
}

void Worker::close() {
    for (const auto& end : {pipeControl, pipeData, pipeOut, pipeErr, pipeIn})
        if (end) end->close();
}

}  // namespace stelvane
