// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/temporarydirectory.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/streamholder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace stelvane {

namespace {

// The names in the directory `dir`, but for . and ..; FileError "<failure>: <reason>".
std::vector<QByteArray> namesIn(int dir, const QString& failure) {
    // The listing gets a descriptor of its own; `dir` stays for the caller.
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(::fcntl(dir, F_DUPFD_CLOEXEC, 0)),
                                                ::closedir);
    if (!listing) throwErrno(failure);
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

// Removes `name` below the directory `parent`, content first, never following
// a link; `shown` is its path for messages.
void removeTree(int parent, const QByteArray& name, const QString& shown) {
    if (::unlinkat(parent, name.constData(), 0) == 0 || errno == ENOENT) return;
    if (errno != EISDIR) throwErrno(QStringLiteral("Cannot remove %1").arg(shown));
    UniqueFd dir(resumed([&] {
        return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }));
    if (!dir.valid()) throwErrno(QStringLiteral("Cannot remove %1").arg(shown));
    for (const QByteArray& child :
         namesIn(dir.get(), QStringLiteral("Cannot remove %1").arg(shown)))
        removeTree(dir.get(), child, shown + QLatin1Char('/') + decodePath(child));
    if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        throwErrno(QStringLiteral("Cannot remove %1").arg(shown));
}

constexpr char kLockName[] = ".stelvane-lock";
constexpr char kNewLockName[] = ".stelvane-lock.new";
constexpr int kNameLength = 6;  // the XXXXXX mkdtemp fills, with letters and digits

// The lock file of a directory just made, held shared. Made under another
// name and renamed once held, so that a cleanup never finds it unheld.
UniqueFd takeLock(const QString& path) {
    const QString what =
        QStringLiteral("Cannot make a working directory in %1").arg(TemporaryDirectory::folder());
    const UniqueFd dir = openPath(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    UniqueFd lock(resumed([&] {
        return ::openat(dir.get(), kNewLockName,
                        O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    }));
    if (!lock.valid() || resumed([&] { return ::flock(lock.get(), LOCK_SH); }) != 0 ||
        ::renameat(dir.get(), kNewLockName, dir.get(), kLockName) != 0)
        throwErrno(what);
    return lock;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// "adopt <dev> <inode> <ctime s> <ctime ns> <path in hex>": what a dead owner's
// file must still be to be removed.
QByteArray adoptRecord(const QByteArray& path, const struct stat& file) {
    return "adopt " + QByteArray::number(quint64(file.st_dev)) + ' ' +
           QByteArray::number(quint64(file.st_ino)) + ' ' +
           QByteArray::number(qint64(file.st_ctim.tv_sec)) + ' ' +
           QByteArray::number(qint64(file.st_ctim.tv_nsec)) + ' ' + path.toHex() + '\n';
}

// Removes an adopted file if it is still the empty file recorded, unchanged,
// this user's, and nobody writes it (a claim holds a lock on it). A record cut
// short by the owner's death names nothing.
void removeAdopted(const QByteArray& record) {
    const QList<QByteArray> fields = record.split(' ');
    if (fields.size() != 6 || fields[0] != "adopt") return;
    const QByteArray path = QByteArray::fromHex(fields[5]);
    if (!path.startsWith('/')) return;
    const UniqueFd file(
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat now {
    }, named{};
    if (!file.valid() || ::fstat(file.get(), &now) != 0 || !S_ISREG(now.st_mode) ||
        now.st_size != 0 || now.st_uid != ::geteuid() ||
        quint64(now.st_dev) != fields[1].toULongLong() ||
        quint64(now.st_ino) != fields[2].toULongLong() ||
        qint64(now.st_ctim.tv_sec) != fields[3].toLongLong() ||
        qint64(now.st_ctim.tv_nsec) != fields[4].toLongLong() ||
        ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    if (::lstat(path.constData(), &named) == 0 && sameFile(named, now)) ::unlink(path.constData());
}

// The directory `name` in `parent`, if its lock file is there and nobody holds
// it: the adopted files first, then the content, the lock file last, so that
// a cleanup cut short is taken up again by the next.
void removeIfOrphaned(int parent, const QByteArray& name, const QString& shown) {
    struct stat found {
    }, opened{}, lockFound{};
    if (::fstatat(parent, name.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(found.st_mode) || found.st_uid != ::geteuid())
        return;
    const UniqueFd dir(
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid() || ::fstat(dir.get(), &opened) != 0 || !sameFile(found, opened)) return;
    const UniqueFd lock(
        ::openat(dir.get(), kLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!lock.valid() || ::fstat(lock.get(), &lockFound) != 0 || !S_ISREG(lockFound.st_mode) ||
        ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Held exclusively from here: its owner and every other handle are gone.
    try {
        for (const QByteArray& record : readAll(lock.get(), shown).split('\n'))
            removeAdopted(record);
        for (const QByteArray& child : namesIn(dir.get(), shown))
            if (child != kLockName)
                removeTree(dir.get(), child, shown + QLatin1Char('/') + decodePath(child));
        removeTree(dir.get(), kLockName, shown);
        removeTree(parent, name, shown);
    } catch (const std::exception&) {
        // Left for the next start: what stays (busy, or not ours to remove) fails nothing.
    }
}

}  // namespace

QString TemporaryDirectory::folder() {
    const char* tmpdir = std::getenv("TMPDIR");
    if (!tmpdir || !*tmpdir) return QStringLiteral("/tmp");
    return QDir::cleanPath(QDir::current().absoluteFilePath(decodePath(tmpdir)));
}

std::shared_ptr<TemporaryDirectory> TemporaryDirectory::make(const QString& prefix) {
    const QString folder = TemporaryDirectory::folder();
    QByteArray pattern = encodePath(folder + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        const int error = errno;
        const char* tmpdir = std::getenv("TMPDIR");
        if (!tmpdir || !*tmpdir)
            throwErrno(QStringLiteral("Cannot make a working directory in %1").arg(folder), error);
        // As mktemp does: the user may not know where the folder comes from.
        throw FileError(QStringLiteral("Cannot make a working directory in %1 (named by TMPDIR): "
                                       "%2. Set TMPDIR to a folder that exists and can be "
                                       "written to, or unset it.")
                            .arg(folder, errnoMessage(error)));
    }
    // Owned from here, so that a failure below removes it again.
    std::shared_ptr<TemporaryDirectory> made(new TemporaryDirectory(decodePath(pattern), true));
    made->lock_ = takeLock(made->path_);
    return made;
}

std::shared_ptr<TemporaryDirectory> TemporaryDirectory::fromPath(const QString& path) {
    std::shared_ptr<TemporaryDirectory> handle(new TemporaryDirectory(path, false));
    // Held too, so that a directory still in use is not taken for an orphan while
    // its maker's process is gone and this one not yet; a directory without the
    // lock file is simply not held.
    handle->lock_.reset(
        ::open(encodePath(path + QLatin1Char('/') + QLatin1String(kLockName)).constData(),
               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (handle->lock_.valid() && ::flock(handle->lock_.get(), LOCK_SH | LOCK_NB) != 0)
        handle->lock_.reset();
    return handle;
}

TemporaryDirectory::~TemporaryDirectory() {
    undoOrReport([this] { remove(); }, QStringLiteral(" (remove it by hand)"));
}

void TemporaryDirectory::remove() {
    if (!owning_ || removed_) return;
    removed_ = true;
    removeTree(AT_FDCWD, encodePath(path_), path_);
}

void TemporaryDirectory::adopt(const QString& file) {
    if (!lock_.valid() || removed_) return;
    const QByteArray path = encodePath(QDir::current().absoluteFilePath(file));
    struct stat found {};
    if (::stat(path.constData(), &found) != 0 || !S_ISREG(found.st_mode) || found.st_size != 0)
        return;
    try {
        writeAll(lock_.get(), adoptRecord(path, found), path_);
    } catch (const Error&) {
        // Unrecorded, the file stays should this process die: the work goes on.
    }
}

void TemporaryDirectory::removeOrphans(const QStringList& prefixes) {
    const QString folder = TemporaryDirectory::folder();
    const UniqueFd parent(
        ::open(encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return;
    std::vector<QByteArray> names;
    try {
        names = namesIn(parent.get(), folder);
    } catch (const std::exception&) {
        return;  // a start goes on without its cleanup
    }
    const auto ours = [&](const QByteArray& name) {
        for (const QString& prefix : prefixes) {
            const QByteArray start = encodePath(prefix);
            if (name.size() == start.size() + kNameLength && name.startsWith(start) &&
                std::all_of(name.begin() + start.size(), name.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
                return true;
        }
        return false;
    };
    for (const QByteArray& name : names)
        if (ours(name))
            removeIfOrphaned(parent.get(), name, folder + QLatin1Char('/') + decodePath(name));
}

}  // namespace stelvane
