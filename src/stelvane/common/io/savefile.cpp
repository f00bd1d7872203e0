#include "stelvane/common/io/savefile.h"

#include "stelvane/common/io/rawio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdlib>

namespace stelvane {

namespace {

void writeInPlace(const QString& path, const QByteArray& bytes) {
    UniqueFd file = openPath(path, O_WRONLY | O_TRUNC);
    writeAll(file.get(), bytes, path);
    file.close(path);
}

// A new file beside `target`, named so that it is hidden and easy to tell
// apart; removed again unless it was renamed into place.
struct Beside {
    explicit Beside(const QString& target) {
        const QFileInfo info(target);
        for (int attempt = 0; !file.valid(); ++attempt) {
            name = info.path() + QStringLiteral("/.") + info.fileName() +
                   QStringLiteral(".%1.part")
                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            // O_EXCL: never someone else's file. 0666 lets the umask decide, as for any new file.
            file.reset(resumed([&] {
                return ::open(encodePath(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              0666);
            }));
            if (!file.valid() && (errno != EEXIST || attempt == 100))
                throwErrno(QStringLiteral("Cannot write beside %1").arg(target));
        }
    }
    ~Beside() {
        if (!renamed) ::unlink(encodePath(name).constData());
    }
    QString name;
    UniqueFd file;
    bool renamed = false;
};

}  // namespace

void saveFile(const QString& path, const QByteArray& bytes) {
    struct stat found {};
    const QByteArray native = encodePath(path);
    const bool exists = ::stat(native.constData(), &found) == 0;
    if (exists && !S_ISREG(found.st_mode)) {
        writeInPlace(path, bytes);
        return;
    }
    QString target = path;
    if (exists) {
        // The file a link names is the one replaced; the link stays.
        const std::unique_ptr<char, void (*)(void*)> real(::realpath(native.constData(), nullptr),
                                                          std::free);
        if (real) target = decodePath(real.get());
    }
    Beside part(target);
    if (exists && ::fchmod(part.file.get(), found.st_mode & 07777) != 0)
        throwErrno(QStringLiteral("Cannot write to %1").arg(path));
    writeAll(part.file.get(), bytes, path);
    // On disk before it replaces anything; a file system that cannot sync says EINVAL.
    if (::fsync(part.file.get()) != 0 && errno != EINVAL)
        throwErrno(QStringLiteral("Cannot write to %1").arg(path));
    part.file.close(path);
    throwIfEndRequested();
    if (::rename(encodePath(part.name).constData(), encodePath(target).constData()) != 0)
        throwErrno(QStringLiteral("Cannot replace %1").arg(path));
    part.renamed = true;
}

}  // namespace stelvane
