#include "stelvane/common/io/temporarydirectory.h"

#include "stelvane/common/errors.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace stelvane {

std::shared_ptr<TemporaryDirectory> TemporaryDirectory::make(const QString& prefix) {
    QByteArray pattern =
        QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        throw FileError(QStringLiteral("Cannot make a working directory in %1: %2")
                            .arg(QDir::tempPath(), QString::fromLocal8Bit(strerror(errno))));
    return std::shared_ptr<TemporaryDirectory>(
        new TemporaryDirectory(QDir::fromNativeSeparators(QFile::decodeName(pattern)), true));
}

std::shared_ptr<TemporaryDirectory> TemporaryDirectory::fromPath(const QString& path) {
    return std::shared_ptr<TemporaryDirectory>(new TemporaryDirectory(path, false));
}

TemporaryDirectory::~TemporaryDirectory() {
    if (owning_) QDir(path_).removeRecursively();
}

}  // namespace stelvane
