#include "stelvane/common/io/rawio.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>

namespace stelvane {

QString decodePath(const QByteArray& bytes) {
    return QFile::decodeName(bytes);
}

QByteArray encodePath(const QString& path) {
    return QFile::encodeName(path);
}

UniqueFd openPath(const QString& path, int flags, mode_t mode) {
    const QByteArray name = encodePath(path);
    UniqueFd fd(resumed([&] { return ::open(name.constData(), flags | O_CLOEXEC, mode); }));
    if (!fd.valid()) throwErrno(QStringLiteral("Cannot open %1").arg(path));
    return fd;
}

qsizetype readSome(int fd, char* data, qsizetype size, const QString& what) {
    const ssize_t n = resumed([&] { return ::read(fd, data, size_t(size)); });
    if (n < 0) throwErrno(QStringLiteral("Cannot read %1").arg(what));
    return qsizetype(n);
}

void readEach(int fd, const QString& what,
              const std::function<bool(const char* data, qsizetype size)>& visit) {
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qsizetype n = readSome(fd, buffer.data(), buffer.size(), what);
        if (n == 0 || !visit(buffer.constData(), n)) return;
    }
}

QByteArray readAll(int fd, const QString& what) {
    QByteArray data;
    readEach(fd, what, [&](const char* chunk, qsizetype size) {
        data.append(chunk, size);
        return true;
    });
    return data;
}

void writeAll(int fd, const char* data, qsizetype size, const QString& what) {
    while (size > 0) {
        const ssize_t n = resumed([&] { return ::write(fd, data, size_t(size)); });
        if (n < 0) throwErrno(QStringLiteral("Cannot write to %1").arg(what));
        data += n;
        size -= n;
    }
}

int pollItems(pollfd* items, nfds_t count, int timeoutMs, const QString& what) {
    const int n = resumed([&] { return ::poll(items, count, timeoutMs); });
    if (n < 0) throwErrno(QStringLiteral("Cannot wait for %1").arg(what));
    return n;
}

}  // namespace stelvane
