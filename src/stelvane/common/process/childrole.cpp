// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/childrole.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/process/programstart.h"
#include "stelvane/common/process/worker.h"

#include <sys/mman.h>
#include <unistd.h>
#include <QDataStream>
#include <QFileInfo>
#include <QHash>
#include <cstring>

namespace stelvane {

namespace {

constexpr char kMarker[] = "--stelvane-child-role";

QHash<QString, ChildJob>& childJobs() {
    static QHash<QString, ChildJob> jobs;
    return jobs;
}

}  // namespace

void registerChildJob(const QString& id, ChildJob job) {
    childJobs().insert(id, std::move(job));
}

QString executablePath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) throwErrno(QStringLiteral("Cannot find the running executable"));
    QByteArray path(buffer, n);
    // The file was replaced or removed since the start: the path it was started from.
    if (path.endsWith(" (deleted)")) path.chop(10);
    return decodePath(path);
}

namespace {

std::unique_ptr<ChildProcess> startWithPayload(ChildSpec setup, const QString& id,
                                               const QVariantMap& payload) {
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out << id << payload;
    }
    // A memory file rather than a pipe: the payload may exceed a pipe's buffer
    // and the child reads it only after exec.
    const UniqueFd memory(::memfd_create("stelvane-child-payload", MFD_CLOEXEC));
    if (!memory.valid()) throwErrno(QStringLiteral("Cannot hand a job to a child"));
    writeAll(memory.get(), data, QStringLiteral("the child's payload"));
    setup.arguments = {QString::fromLatin1(kMarker), QString::number(memory.get())};
    setup.inheritFds.push_back(memory.get());
    return ChildProcess::start(setup);
}

}  // namespace

std::unique_ptr<ChildProcess> startChildRole(const QString& id, const QVariantMap& payload,
                                             ChildSpec setup) {
    if (!childJobs().contains(id))
        throw KeyError(id, QStringLiteral("No child job is registered as %1").arg(quoted(id)));
    // The running image itself, not the file at its path: after an upgrade that
    // file may be another program, or gone.
    setup.program = executablePath();
    setup.programFd = runningImage();
    return startWithPayload(std::move(setup), id, payload);
}

std::unique_ptr<ChildProcess> startChildRoleOf(const QString& executable, const QString& id,
                                               const QVariantMap& payload, ChildSpec setup) {
    setup.program = executable;
    setup.programFd = -1;
    return startWithPayload(std::move(setup), id, payload);
}

std::optional<int> takeOver(int argc, char** argv) {
    takeProgramStart();
    registerWorkerJob();
    if (argc < 3 || std::strcmp(argv[1], kMarker) != 0) return std::nullopt;
    QString id;
    QVariantMap payload;
    try {
        bool read = false;
        {
            // Closed before the job runs, so that nothing it starts inherits it.
            const UniqueFd memory(std::atoi(argv[2]));
            ::lseek(memory.get(), 0, SEEK_SET);
            QDataStream in(readAll(memory.get(), QStringLiteral("the job's payload")));
            in >> id >> payload;
            read = in.status() == QDataStream::Ok;
        }
        const auto job = childJobs().value(id);
        if (!job || !read)
            throw RuntimeError(QStringLiteral("This program has no child job %1").arg(quoted(id)));
        return job(payload);
    } catch (...) {
        sayChildFailure(*Error::fromCurrentException());
        return 1;
    }
}

void sayChildFailure(const Error& error) noexcept {
    try {
        printErrLine(
            QStringLiteral("%1: %2").arg(QFileInfo(executablePath()).fileName(), error.message()));
    } catch (...) {
    }
}

}  // namespace stelvane
