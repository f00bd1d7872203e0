#include "stelvane/common/io/descriptor.h"

#include "stelvane/common/errors.h"

#include <unistd.h>
#include <cstring>

namespace stelvane {

QString errnoMessage(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

void throwErrno(const QString& what, int error) {
    throw FileError(QStringLiteral("%1: %2").arg(what, errnoMessage(error)));
}

QString signalMessage(int signal) {
    return QStringLiteral("signal %1 (%2)")
        .arg(signal)
        .arg(QString::fromLocal8Bit(strsignal(signal)));
}

void UniqueFd::reset(int fd) noexcept {
    // Never retried: Linux releases the number even when close reports EINTR.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

void UniqueFd::close(const QString& what) {
    if (fd_ < 0) return;
    if (::close(release()) != 0 && errno != EINTR)
        throwErrno(QStringLiteral("Cannot close %1").arg(what));
}

}  // namespace stelvane
