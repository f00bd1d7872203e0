#include "stelvane/common/io/temporarydirectory.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/streamholder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <QDir>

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

std::shared_ptr<TemporaryDirectory> TemporaryDirectory::make(const QString& prefix) {
    QByteArray pattern =
        encodePath(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        throwErrno(QStringLiteral("Cannot make a working directory in %1").arg(QDir::tempPath()));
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
