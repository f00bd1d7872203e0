// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/gzipreader.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <new>

namespace stelvane::tandelo {

namespace {
// Inflates a gzip stream piece by piece from a descriptor. The constructor loads the bytes read
// already, and read() refills the same buffer from the descriptor only once zlib has used it up.
// The zlib state and the two end flags carry over between calls, and the end of a member is kept
// apart from the end of the input because more members may follow.
constexpr qsizetype kInput = qsizetype(1) << 20;
constexpr int kGzipOnly = 15 + 16;  // the largest window, gzip's header and trailer
}  // namespace

bool GzipReader::starts(QByteArrayView bytes) {
    return bytes.size() >= 2 && uchar(bytes[0]) == 0x1f && uchar(bytes[1]) == 0x8b;
}

GzipReader::GzipReader(int fd, QString what, const QByteArray& start)
    : fd_(fd), what_(std::move(what)), in_(std::max(kInput, start.size()), Qt::Uninitialized) {
    std::memcpy(in_.data(), start.constData(), size_t(start.size()));
    z_.next_in = reinterpret_cast<Bytef*>(in_.data());
    z_.avail_in = uInt(start.size());
    if (inflateInit2(&z_, kGzipOnly) != Z_OK) throw std::bad_alloc();
}

GzipReader::~GzipReader() {
    inflateEnd(&z_);
}

qsizetype GzipReader::read(char* out, qsizetype size) {
    z_.next_out = reinterpret_cast<Bytef*>(out);
    // zlib counts in 32 bits, so a larger request is cut to 1 GiB and the caller gets fewer bytes
    // than it asked for.
    z_.avail_out = uInt(std::min<qsizetype>(size, 1 << 30));
    const uInt room = z_.avail_out;
    // A header or an empty member yields no bytes; the loop goes on past it, since returning 0
    // would tell the caller that the stream is over.
    while (z_.avail_out == room) {
        if (z_.avail_in == 0 && !inputEnded_) {
            const qsizetype n = readSome(fd_, in_.data(), in_.size(), what_);
            inputEnded_ = n == 0;
            z_.next_in = reinterpret_cast<Bytef*>(in_.data());
            z_.avail_in = uInt(n);
        }
        // Tested after the refill, so no input here means that the descriptor has ended too, not
        // just the buffer.
        if (memberEnded_) {
            if (z_.avail_in == 0) return 0;  // the last member is whole
            inflateReset(&z_);               // the next member (BGZF: the next block)
            memberEnded_ = false;
        }
        const int result = inflate(&z_, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            memberEnded_ = true;
        } else if (result == Z_BUF_ERROR && inputEnded_ && z_.avail_in == 0) {
            // Without the end of the input, Z_BUF_ERROR only asks for more bytes and the loop goes
            // round again.
            throw ValueError(QStringLiteral("%1 ends before its gzip data does: the file looks "
                                            "truncated. Fetch or compress it again.")
                                 .arg(QFileInfo(what_).fileName()));
        } else if (result == Z_MEM_ERROR) {
            throw std::bad_alloc();
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            throw ValueError(QStringLiteral("%1 starts as gzip data but is damaged (%2). Fetch "
                                            "or compress it again.")
                                 .arg(QFileInfo(what_).fileName(),
                                      QString::fromLatin1(z_.msg ? z_.msg : "no detail")));
        }
    }
    return room - z_.avail_out;
}

}  // namespace stelvane::tandelo
