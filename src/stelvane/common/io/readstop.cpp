// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/readstop.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"

#include <fcntl.h>
#include <unistd.h>
#include <QByteArray>

namespace stelvane {

ReadStop::ReadStop() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throwErrno(QStringLiteral("Cannot make a pipe"));
    read_ = UniqueFd(fds[0]);
    write_ = UniqueFd(fds[1]);
}

void ReadStop::stop() noexcept {
    if (stopped_.exchange(true)) return;
    const char byte = 0;
    // The pipe is empty until now, so the one byte always fits.
    [[maybe_unused]] const ssize_t sent = ::write(write_.get(), &byte, 1);
}

void readEachUnlessStopped(const QString& path, const ReadStop& stop,
                           const std::function<bool(const char* data, qsizetype size)>& visit) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer in the kernel, where
    // nothing can reach it. Linux's poll waits for that writer instead: a FIFO
    // opened so reports a hang-up only once a writer has come and gone. Reads
    // come first after that, since a pipe whose writer left before the open
    // never reports one.
    const UniqueFd file = openPath(path, O_RDONLY | O_NONBLOCK);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (bool readable = false;;) {
        if (!readable) {
            pollfd items[] = {{file.get(), POLLIN, 0}, {stop.fd(), POLLIN, 0}};
            pollItems(items, 2, -1, path);
        }
        if (stop.stopped()) throw CancelledError();
        const ssize_t n = resumedUnlessEnding(
            [&] { return ::read(file.get(), buffer.data(), size_t(buffer.size())); });
        readable = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        if (!readable) continue;
        if (n < 0) throwErrno(QStringLiteral("Cannot read %1").arg(path));
        if (n == 0 || !visit(buffer.constData(), qsizetype(n))) return;
    }
}

}  // namespace stelvane
