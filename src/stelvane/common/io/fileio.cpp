// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/fileio.h"

#include "stelvane/common/errors.h"

#include <fcntl.h>
#include <atomic>

namespace stelvane {

namespace {
// Per descriptor, not per object: the engine and the program hold StdIOs of their own.
std::atomic<bool> lineOpen[3];
}  // namespace

// The mode is checked before the path is opened, so an unknown mode neither creates nor empties a
// file.
std::shared_ptr<FileIO> FileIO::open(const QString& path, const QString& mode) {
    int flags;
    if (mode == QLatin1String("w"))
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    else if (mode == QLatin1String("a"))
        flags = O_WRONLY | O_CREAT | O_APPEND;
    else if (mode == QLatin1String("r"))
        flags = O_RDONLY;
    else
        throw ValueError(QStringLiteral("Invalid mode: %1").arg(quoted(mode)));
    // The constructor is private and out of reach for std::make_shared, hence the plain new.
    return std::shared_ptr<FileIO>(new FileIO(openPath(path, flags), path, mode));
}

std::shared_ptr<FileIO> FileIO::null() {
    return open(QStringLiteral("/dev/null"), QStringLiteral("w"));
}

FileIO::FileIO(UniqueFd fd, QString path, QString mode)
    : fd_(std::move(fd)), path_(std::move(path)), mode_(std::move(mode)) {}

void FileIO::write(const QString& text) {
    writeBytes(text.toUtf8());
}

void FileIO::writeBytes(const QByteArray& bytes) {
    // mode_ outlives the descriptor, so writable() stays true after close(); closing has to be
    // tested separately.
    if (closed()) throw ValueError(QStringLiteral("I/O operation on closed file."));
    if (!writable()) throw UnsupportedOperation(QStringLiteral("not writable"));
    stelvane::writeAll(fd_.get(), bytes, path_);
}

QByteArray FileIO::readAll() {
    if (closed()) throw ValueError(QStringLiteral("I/O operation on closed file."));
    if (!readable()) throw UnsupportedOperation(QStringLiteral("not readable"));
    // Reading starts where the descriptor stands, so a second call on a regular file gives only
    // what was added since the first.
    return stelvane::readAll(fd_.get(), path_);
}

void FileIO::close() {
    // A repeated close does nothing, because UniqueFd::close returns at once when it holds no
    // descriptor.
    fd_.close(path_);
}

void StdIO::write(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    stelvane::writeAll(fd_, bytes, QStringLiteral("standard stream %1").arg(fd_));
    // Reached only when the whole text was written. Empty text leaves the record as it was, while
    // "1 / 50\r" marks the line as open because only a newline ends it.
    if (!bytes.isEmpty() && fd_ > 0 && fd_ < 3) lineOpen[fd_] = !bytes.endsWith('\n');
}

bool StdIO::atLineStart() const {
    // Descriptors other than 1 and 2 have no record and count as being at a line start.
    return fd_ <= 0 || fd_ >= 3 || !lineOpen[fd_];
}

}  // namespace stelvane
