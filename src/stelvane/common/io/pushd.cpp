#include "stelvane/common/io/pushd.h"

#include "stelvane/common/errors.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace stelvane {

Pushd::Pushd(const QString& target) : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (previous_ < 0 || ::chdir(QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        if (previous_ >= 0) ::close(previous_);
        throw FileError(QStringLiteral("Cannot change to directory %1: %2")
                            .arg(target, QString::fromLocal8Bit(strerror(error))));
    }
}

Pushd::~Pushd() {
    [[maybe_unused]] const int ignored = ::fchdir(previous_);
    ::close(previous_);
}

}  // namespace stelvane
