#include "stelvane/common/io/messagepipe.h"

#include "stelvane/common/errors.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace stelvane {

namespace {

// Messages are framed as an 8-byte little-endian length and the payload.
// Sockets rather than pipes: send() with MSG_NOSIGNAL turns a vanished peer
// into an error instead of a SIGPIPE that would end the process.

[[noreturn]] void fail(const char* what) {
    throw FileError(QStringLiteral("Message pipe %1 failed: %2")
                        .arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno))));
}

void sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("send");
        }
        data += n;
        size -= size_t(n);
    }
}

// False at end of stream before the first byte; EOFError when it ends inside a frame.
bool receiveAll(int fd, char* data, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, data + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != ECONNRESET) fail("receive");
        if (n <= 0) {
            if (got == 0) return false;
            throw EOFError(QStringLiteral("message pipe ended inside a message"));
        }
        got += size_t(n);
    }
    return true;
}

std::pair<PipeEnd, PipeEnd> makePair(bool duplex) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) fail("creation");
    if (!duplex) {
        ::shutdown(fds[0], SHUT_WR);
        ::shutdown(fds[1], SHUT_RD);
    }
    return {PipeEnd(fds[0], duplex, true), PipeEnd(fds[1], true, duplex)};
}

}  // namespace

PipeEnd& PipeEnd::operator=(PipeEnd&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        canSend_ = other.canSend_;
        canReceive_ = other.canReceive_;
    }
    return *this;
}

void PipeEnd::send(const QByteArray& message) {
    if (fd_ < 0) throw FileError(QStringLiteral("handle is closed"));
    if (!canSend_) throw FileError(QStringLiteral("connection is read-only"));
    unsigned char header[8];
    auto size = std::uint64_t(message.size());
    for (unsigned char& byte : header) {
        byte = static_cast<unsigned char>(size & 0xff);
        size >>= 8;
    }
    sendAll(fd_, reinterpret_cast<const char*>(header), sizeof header);
    sendAll(fd_, message.constData(), size_t(message.size()));
}

QByteArray PipeEnd::receive() {
    if (fd_ < 0) throw FileError(QStringLiteral("handle is closed"));
    if (!canReceive_) throw FileError(QStringLiteral("connection is write-only"));
    unsigned char header[8];
    if (!receiveAll(fd_, reinterpret_cast<char*>(header), sizeof header)) throw EOFError(QString());
    std::uint64_t size = 0;
    for (int i = 7; i >= 0; --i) size = (size << 8) | header[i];
    QByteArray message(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && !receiveAll(fd_, message.data(), size_t(size)))
        throw EOFError(QStringLiteral("message pipe ended inside a message"));
    return message;
}

bool PipeEnd::poll(int timeoutMs) const {
    if (fd_ < 0) return false;
    pollfd item{fd_, POLLIN, 0};
    int n;
    do n = ::poll(&item, 1, timeoutMs);
    while (n < 0 && errno == EINTR);
    return n > 0;
}

void PipeEnd::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int PipeEnd::release() {
    return std::exchange(fd_, -1);
}

std::pair<PipeEnd, PipeEnd> duplexPipe() {
    return makePair(true);
}
std::pair<PipeEnd, PipeEnd> simplexPipe() {
    return makePair(false);
}

}  // namespace stelvane
