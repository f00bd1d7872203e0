/*
 * Restarts the running executable with a marker argument so that the new process runs one
 * registered job in place of the program. The parent serialises the job's id and payload into a
 * memory file and passes its descriptor number on the command line; the child finds the marker,
 * reads the file back and returns the job's status. Both sides look the id up in a registry filled
 * by constructors, so a job must be registered before either side asks for it.
 */
#include "stelvane/common/threading/childrole.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/streamholder.h"

#include <sys/mman.h>
#include <unistd.h>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cstring>

namespace stelvane {

namespace {

constexpr char kMarker[] = "--stelvane-child-role";

// A function-local static is built on first use, so registrations made during static
// initialisation in other files work in whatever order those files are initialised.
QHash<QString, ChildJob>& registry() {
    static QHash<QString, ChildJob> jobs;
    return jobs;
}

// The rewind is needed because writing left the shared file offset at the end of the payload. A
// read error returns what has arrived so far; takeOver then notices a cut payload by the stream's
// status.
QByteArray readFd(int fd) {
    QByteArray data;
    char buffer[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return data;
        data.append(buffer, n);
    }
}

}  // namespace

JobRegistration::JobRegistration(const QString& id, ChildJob job) {
    // A second registration under the same id replaces the first.
    registry().insert(id, std::move(job));
}

QString executablePath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        throw FileError(QStringLiteral("Cannot find the running executable: %1")
                            .arg(QString::fromLocal8Bit(strerror(errno))));
    return QFile::decodeName(QByteArray(buffer, n));
}

std::unique_ptr<ChildProcess> startChildRole(const QString& id, const QVariantMap& payload,
                                             ChildSpec setup) {
    if (!registry().contains(id))
        throw KeyError(id, QStringLiteral("No child job is registered as %1").arg(quoted(id)));
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out << id << payload;
    }
    // A memory file rather than a pipe: the payload may exceed a pipe's buffer
    // and the child reads it only after exec.
    const int fd = ::memfd_create("stelvane-child-payload", MFD_CLOEXEC);
    if (fd < 0)
        throw FileError(QStringLiteral("Cannot hand a job to a child: %1")
                            .arg(QString::fromLocal8Bit(strerror(errno))));
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    writeAll(fd, data.constData(), data.size(), QStringLiteral("the child's payload"));
    setup.program = executablePath();
    // The child gets the number as text, so the descriptor must reach it under this same number.
    setup.arguments = {QString::fromLatin1(kMarker), QString::number(fd)};
    setup.inheritFds.push_back(fd);
    return ChildProcess::start(setup);
}

std::optional<int> takeOver(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], kMarker) != 0) return std::nullopt;
    const int fd = std::atoi(argv[2]);
    const QByteArray data = readFd(fd);
    ::close(fd);
    QString id;
    QVariantMap payload;
    QDataStream in(data);
    in >> id >> payload;
    try {
        // An unknown id yields an empty function, which the next test rejects together with a
        // truncated payload.
        const auto job = registry().value(id);
        if (!job || in.status() != QDataStream::Ok)
            throw RuntimeError(QStringLiteral("This program has no child job %1").arg(quoted(id)));
        return job(payload);
    } catch (...) {
        const auto error = Error::fromCurrentException();
        // Failing to print must not escape either: the caller still gets status 1.
        try {
            // Said as the program itself would say it: the child is the program to its user.
            printErr(QStringLiteral("%1: %2\n")
                         .arg(QFileInfo(executablePath()).fileName(), error->message()));
        } catch (...) {
        }
        return 1;
    }
}

}  // namespace stelvane
