// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/messagepipe.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"

#include <sys/socket.h>
#include <cstdint>

namespace stelvane {

namespace {

// Messages are framed as an 8-byte little-endian length and the payload.
// Sockets rather than pipes: send() with MSG_NOSIGNAL turns a vanished peer
// into an error instead of a SIGPIPE that would end the process.

[[noreturn]] void fail(const char* what) {
    // errno is read here, through throwErrno's default argument, so fail has to follow the failed
    // call directly.
    throwErrno(QStringLiteral("Message pipe %1 failed").arg(QLatin1String(what)));
}

void sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // The socket may take only part of the data: if 60 of 100 bytes go, the next turn starts
        // 60 bytes on with 40 left.
        const ssize_t n = resumedUnlessEnding([&] { return ::send(fd, data, size, MSG_NOSIGNAL); });
        if (n < 0) fail("send");
        data += n;
        size -= size_t(n);
    }
}

// False at end of stream before the first byte; EOFError when it ends inside a frame.
bool receiveAll(int fd, char* data, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n =
            resumedUnlessEnding([&] { return ::recv(fd, data + got, size - got, 0); });
        // A connection reset by the peer is treated like the end of the stream and goes on to the
        // test below.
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
    // The flags in PipeEnd only guard calls made through it; shutdown restricts the sockets
    // themselves, also for a process that is handed the bare descriptor.
    if (!duplex) {
        ::shutdown(fds[0], SHUT_WR);
        ::shutdown(fds[1], SHUT_RD);
    }
    // With duplex false the first end can only receive and the second only send, the order
    // simplexPipe promises.
    return {PipeEnd(fds[0], duplex, true), PipeEnd(fds[1], true, duplex)};
}

}  // namespace

void PipeEnd::send(const QByteArray& message) {
    if (closed()) throw FileError(QStringLiteral("handle is closed"));
    if (!canSend_) throw FileError(QStringLiteral("connection is read-only"));
    unsigned char header[8];
    auto size = std::uint64_t(message.size());
    // Lowest byte first, whatever the machine's own order: a length of 300 (0x12C) becomes 0x2C,
    // 0x01 and six zero bytes.
    for (unsigned char& byte : header) {
        byte = static_cast<unsigned char>(size & 0xff);
        size >>= 8;
    }
    sendAll(fileno(), reinterpret_cast<const char*>(header), sizeof header);
    // For an empty message this sends nothing; the header alone is the message.
    sendAll(fileno(), message.constData(), size_t(message.size()));
}

QByteArray PipeEnd::receive() {
    if (closed()) throw FileError(QStringLiteral("handle is closed"));
    if (!canReceive_) throw FileError(QStringLiteral("connection is write-only"));
    unsigned char header[8];
    // The stream ending between messages is the regular end, told apart by an EOFError without
    // text.
    if (!receiveAll(fileno(), reinterpret_cast<char*>(header), sizeof header))
        throw EOFError(QString());
    std::uint64_t size = 0;
    // Undoes the loop in send from the highest byte down: 0x01 and then 0x2C give 1 * 256 + 44 =
    // 300.
    for (int i = 7; i >= 0; --i) size = (size << 8) | header[i];
    QByteArray message(qsizetype(size), Qt::Uninitialized);
    // False here means the stream ended right after the header, which is still inside a message.
    if (size > 0 && !receiveAll(fileno(), message.data(), size_t(size)))
        throw EOFError(QStringLiteral("message pipe ended inside a message"));
    return message;
}

bool PipeEnd::poll(int timeoutMs) const {
    if (closed()) return false;
    pollfd item{fileno(), POLLIN, 0};
    // poll also reports hangups and errors that were not asked for, so a closed peer counts as
    // ready and receive can then raise its EOFError.
    return pollItems(&item, 1, timeoutMs, QStringLiteral("a message pipe")) > 0;
}

std::pair<PipeEnd, PipeEnd> duplexPipe() {
    return makePair(true);
}
std::pair<PipeEnd, PipeEnd> simplexPipe() {
    return makePair(false);
}

}  // namespace stelvane
