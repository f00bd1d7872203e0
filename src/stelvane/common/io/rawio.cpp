// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/rawio.h"

#include <fcntl.h>
#include <unistd.h>

namespace stelvane {

namespace {

// A byte that cannot begin valid UTF-8 here travels as U+DC80 + byte: a lone
// low surrogate, which no valid UTF-8 decodes to, so the mapping is one to one.
constexpr char16_t kEscape = 0xDC00;

// Length of the well-formed UTF-8 sequence at data[0], or 0.
int sequenceLength(const unsigned char* data, qsizetype left) {
    // Read without a check, so left must be at least 1.
    const unsigned char lead = data[0];
    if (lead < 0x80) return 1;
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could begin only overlong forms, and
    // leads above 0xF4 would pass U+10FFFF. The length test also keeps the reads below inside the
    // data when a sequence is cut short.
    if (lead < 0xC2 || lead > 0xF4 || left < length) return 0;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    // For example, E0 80 80 is refused because 0x80 is below 0xA0.
    if (data[1] < low || data[1] > high) return 0;
    for (int i = 2; i < length; ++i)
        if ((data[i] & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

QString decodePath(const QByteArray& bytes) {
    QString path;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = sequenceLength(data + at, bytes.size() - at);
        if (length == 0) {
            // Just one byte is consumed, so decoding picks up at the next: 61 FF 62 becomes "a",
            // U+DCFF, "b". sequenceLength accepts every byte below 0x80, so the escapes stay
            // within U+DC80 to U+DCFF, the range encodePath tests.
            path += QChar(char16_t(kEscape + data[at++]));
            continue;
        }
        path += QString::fromUtf8(bytes.constData() + at, length);
        at += length;
    }
    return path;
}

QByteArray encodePath(const QString& path) {
    QByteArray bytes;
    for (qsizetype at = 0; at < path.size(); ++at) {
        const char16_t unit = path[at].unicode();
        // The low half of a proper surrogate pair does not get here, since the branch below
        // consumes it together with its high half.
        if (unit >= kEscape + 0x80 && unit <= kEscape + 0xFF) {
            bytes += char(unit - kEscape);
        } else if (QChar::isHighSurrogate(unit) && at + 1 < path.size()) {
            // Both halves are converted together because neither has an encoding of its own:
            // U+1F600 becomes F0 9F 98 80. The increment here skips the low half.
            bytes += path.mid(at++, 2).toUtf8();
        } else {
            bytes += QString(QChar(unit)).toUtf8();
        }
    }
    return bytes;
}

UniqueFd openPath(const QString& path, int flags, mode_t mode) {
    const QByteArray name = encodePath(path);
    // Opening can block, for instance on a FIFO without a peer, so it also gives up once an end is
    // requested.
    UniqueFd fd(
        resumedUnlessEnding([&] { return ::open(name.constData(), flags | O_CLOEXEC, mode); }));
    if (!fd.valid()) throwErrno(QStringLiteral("Cannot open %1").arg(path));
    return fd;
}

qsizetype readSome(int fd, char* data, qsizetype size, const QString& what) {
    // May return fewer bytes than asked for; 0 means the end of the input when size is above 0.
    const ssize_t n = resumedUnlessEnding([&] { return ::read(fd, data, size_t(size)); });
    if (n < 0) throwErrno(QStringLiteral("Cannot read %1").arg(what));
    return qsizetype(n);
}

void readEach(int fd, const QString& what,
              const std::function<bool(const char* data, qsizetype size)>& visit) {
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qsizetype n = readSome(fd, buffer.data(), buffer.size(), what);
        // The buffer is reused on the next turn, so visit must copy what it wants to keep. When it
        // returns false, the chunk it was given has already been taken from the descriptor.
        if (n == 0 || !visit(buffer.constData(), n)) return;
    }
}

QByteArray readAll(int fd, const QString& what) {
    QByteArray data;
    readEach(fd, what, [&](const char* chunk, qsizetype size) {
        data.append(chunk, size);
        return true;
    });
    return data;
}

void writeAll(int fd, const char* data, qsizetype size, const QString& what) {
    while (size > 0) {
        // A write may be partial, so the loop goes on from the first byte not yet taken.
        const ssize_t n = resumedUnlessEnding([&] { return ::write(fd, data, size_t(size)); });
        if (n < 0) throwErrno(QStringLiteral("Cannot write to %1").arg(what));
        data += n;
        size -= n;
    }
}

int pollItems(pollfd* items, nfds_t count, int timeoutMs, const QString& what) {
    // Each restart after a signal begins the full timeout again, so timeoutMs bounds a single
    // wait. A result of 0 means the time ran out, and a negative timeout waits without limit.
    const int n = resumedUnlessEnding([&] { return ::poll(items, count, timeoutMs); });
    if (n < 0) throwErrno(QStringLiteral("Cannot wait for %1").arg(what));
    return n;
}

}  // namespace stelvane
