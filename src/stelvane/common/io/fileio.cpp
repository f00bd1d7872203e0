#include "stelvane/common/io/fileio.h"

#include "stelvane/common/errors.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace stelvane {

void writeAll(int fd, const char* data, qsizetype size, const QString& what) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(QStringLiteral("Cannot write to %1: %2")
                                .arg(what, QString::fromLocal8Bit(strerror(errno))));
        }
        data += n;
        size -= n;
    }
}

std::shared_ptr<FileIO> FileIO::open(const QString& path, const QString& mode) {
    int flags = O_CLOEXEC;
    if (mode == QLatin1String("w"))
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
    else if (mode == QLatin1String("a"))
        flags |= O_WRONLY | O_CREAT | O_APPEND;
    else if (mode == QLatin1String("r"))
        flags |= O_RDONLY;
    else
        throw ValueError(QStringLiteral("Invalid mode: %1").arg(quoted(mode)));
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd < 0)
        throw FileError(QStringLiteral("Cannot open %1: %2")
                            .arg(path, QString::fromLocal8Bit(strerror(errno))));
    return std::shared_ptr<FileIO>(new FileIO(fd, path, mode));
}

std::shared_ptr<FileIO> FileIO::null() {
    return open(QStringLiteral("/dev/null"), QStringLiteral("w"));
}

FileIO::FileIO(int fd, QString path, QString mode)
    : fd_(fd), path_(std::move(path)), mode_(std::move(mode)) {}

FileIO::~FileIO() {
    close();
}

void FileIO::write(const QString& text) {
    writeBytes(text.toUtf8());
}

void FileIO::writeBytes(const QByteArray& bytes) {
    if (fd_ < 0) throw ValueError(QStringLiteral("I/O operation on closed file."));
    if (!writable()) throw UnsupportedOperation(QStringLiteral("not writable"));
    writeAll(fd_, bytes.constData(), bytes.size(), path_);
}

QByteArray FileIO::readAll() {
    if (fd_ < 0) throw ValueError(QStringLiteral("I/O operation on closed file."));
    if (!readable()) throw UnsupportedOperation(QStringLiteral("not readable"));
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw FileError(QStringLiteral("Cannot read %1: %2")
                                .arg(path_, QString::fromLocal8Bit(strerror(errno))));
        if (n == 0) return data;
        data.append(buffer, n);
    }
}

void FileIO::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void StdIO::write(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    writeAll(fd_, bytes.constData(), bytes.size(), QStringLiteral("standard stream %1").arg(fd_));
}

}  // namespace stelvane
