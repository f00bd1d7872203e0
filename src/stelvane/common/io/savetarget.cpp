// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/savetarget.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QRegularExpression>
#include <climits>

namespace stelvane {

namespace {

// The descriptor a name like /dev/fd/3 stands for, if it is open for writing; else -1.
int descriptorNamed(const QString& path) {
    static const QRegularExpression form(QStringLiteral("^/(?:dev|proc/(self|\\d+))/fd/(\\d+)$"));
    int fd = -1;
    if (path == QLatin1String("/dev/stdin"))
        fd = 0;
    else if (path == QLatin1String("/dev/stdout"))
        fd = 1;
    else if (path == QLatin1String("/dev/stderr"))
        fd = 2;
    else if (const auto match = form.match(path); match.hasMatch()) {
        const QString process = match.captured(1);
        if (!process.isEmpty() && process != QLatin1String("self") &&
            process.toLongLong() != ::getpid())
            return -1;
        bool number = false;
        fd = match.captured(2).toInt(&number);
        if (!number) return -1;
    }
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    return flags == -1 || (flags & O_ACCMODE) == O_RDONLY ? -1 : fd;
}

// The name at the end of a chain of symbolic links, whether or not it exists.
QByteArray followLinks(QByteArray name, int* error) {
    for (int hops = 0;; ++hops) {
        struct stat found {};
        if (::lstat(name.constData(), &found) != 0 || !S_ISLNK(found.st_mode)) return name;
        // As the system counts: past 40 links it is a loop.
        if (hops == 40) {
            *error = ELOOP;
            return name;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(name.constData(), link.data(), size_t(link.size()));
        if (size < 0) return name;
        link.truncate(size);
        const qsizetype slash = name.lastIndexOf('/');
        name = link.startsWith('/') || slash < 0 ? link : name.left(slash + 1) + link;
    }
}

}  // namespace

SaveTarget::SaveTarget(const QString& path) : path_(path), target_(path) {
    descriptor_ = descriptorNamed(path);
    if (descriptor_ >= 0) return;
    int error = 0;
    const QByteArray native = followLinks(encodePath(path), &error);
    if (error) fail(error);
    target_ = decodePath(native);
    for (int attempt = 0;; ++attempt) {
        if (::stat(native.constData(), &found_) != 0) {
            if (errno != ENOENT) fail(errno);
            // Made now, so that every reason it cannot be shows before the work.
            claim_.reset(resumed([&] {
                return ::open(native.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            }));
            if (claim_.valid()) break;
            if (errno == EEXIST && attempt < 100) continue;  // made by someone else meanwhile
            fail(errno);
        }
        if (S_ISDIR(found_.st_mode)) fail(EISDIR);
        if (!S_ISREG(found_.st_mode)) return;  // a device, a FIFO: written in place, unclaimed
        existed_ = true;
        // Either the folder takes a file beside it, or the file itself can be written.
        const qsizetype slash = native.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".") : native.left(slash + 1);
        if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0 &&
            ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
            fail(errno);
        for (const int mode : {O_RDONLY, O_WRONLY}) {
            if (claim_.valid()) break;
            claim_.reset(::open(native.constData(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        }
        break;
    }
    regular_ = true;
    if (claim_.valid() && ::flock(claim_.get(), LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        claim_.reset();
        existed_ = true;  // someone else's now: never removed by us
        if (lockError == EWOULDBLOCK)
            throw FileError(QStringLiteral("Cannot write to %1: it is already being written by "
                                           "another run (wait for it to end, or choose another "
                                           "file)")
                                .arg(path_));
    }
}

SaveTarget::~SaveTarget() {
    if (saved_ || existed_ || !claim_.valid()) return;
    // The empty file made for the claim goes, unless it is no longer ours.
    struct stat made {
    }, now{};
    const QByteArray native = encodePath(target_);
    if (::fstat(claim_.get(), &made) == 0 && ::stat(native.constData(), &now) == 0 &&
        made.st_dev == now.st_dev && made.st_ino == now.st_ino && now.st_size == 0)
        ::unlink(native.constData());
}

void SaveTarget::fail(int error) const {
    throwErrno(QStringLiteral("Cannot write to %1").arg(path_), error);
}

}  // namespace stelvane
