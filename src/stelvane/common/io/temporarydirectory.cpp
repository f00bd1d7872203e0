// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/temporarydirectory.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/streamholder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <cstdlib>

namespace stelvane {

namespace {

// Removes `name` below the directory `parent`, content first, never following
// a link; `shown` is its path for messages.
void removeTree(int parent, const QByteArray& name, const QString& shown) {
    if (::unlinkat(parent, name.constData(), 0) == 0 || errno == ENOENT) return;
    if (errno != EISDIR) throwErrno(QStringLiteral("Cannot remove %1").arg(shown));
    UniqueFd dir(resumed([&] {
        return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }));
    if (!dir.valid()) throwErrno(QStringLiteral("Cannot remove %1").arg(shown));
    {
        // The listing gets a descriptor of its own; `dir` stays for unlinkat.
        std::unique_ptr<DIR, int (*)(DIR*)> listing(
            ::fdopendir(::fcntl(dir.get(), F_DUPFD_CLOEXEC, 0)), ::closedir);
        if (!listing) throwErrno(QStringLiteral("Cannot remove %1").arg(shown));
        while (const dirent* entry = ::readdir(listing.get())) {
            const QByteArray child(entry->d_name);
            if (child == "." || child == "..") continue;
            removeTree(dir.get(), child, shown + QLatin1Char('/') + decodePath(child));
        }
    }
    if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        throwErrno(QStringLiteral("Cannot remove %1").arg(shown));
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
    return std::shared_ptr<TemporaryDirectory>(new TemporaryDirectory(decodePath(pattern), true));
}

std::shared_ptr<TemporaryDirectory> TemporaryDirectory::fromPath(const QString& path) {
    return std::shared_ptr<TemporaryDirectory>(new TemporaryDirectory(path, false));
}

TemporaryDirectory::~TemporaryDirectory() {
    undoOrReport([this] { remove(); }, QStringLiteral(" (remove it by hand)"));
}

void TemporaryDirectory::remove() {
    if (!owning_ || removed_) return;
    removed_ = true;
    removeTree(AT_FDCWD, encodePath(path_), path_);
}

}  // namespace stelvane
