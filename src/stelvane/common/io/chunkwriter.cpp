// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/chunkwriter.h"

#include "stelvane/common/io/rawio.h"

#include <cstring>

namespace stelvane {

// Gathers small pieces in one buffer that makeRoom allocates on first need and empties into the
// sink when the next claim would not fit. Pieces of kCapacity bytes or more bypass it. The last
// bytes reach the sink only through finish, which writeAll and gathered call once the producer has
// returned.
ChunkWriter::ChunkWriter(Sink sink) : sink_(std::move(sink)) {}

void ChunkWriter::append(QByteArrayView bytes) {
    if (bytes.size() >= kCapacity) {
        // What is already gathered goes first, or this piece would overtake it.
        flush();
        sink_(bytes.data(), bytes.size());
        return;
    }
    if (!bytes.isEmpty()) std::memcpy(claim(bytes.size()), bytes.data(), size_t(bytes.size()));
}

void ChunkWriter::fill(char c, qsizetype count) {
    while (count > 0) {
        // A claim may not exceed kCapacity, so long runs are split: 600000 bytes go as 262144,
        // 262144 and 75712.
        const qsizetype piece = std::min(count, kCapacity);
        std::memset(claim(piece), c, size_t(piece));
        count -= piece;
    }
}

void ChunkWriter::makeRoom() {
    // room_ starts at 0, so the first non-empty claim arrives here with no buffer yet.
    if (!buffer_) {
        buffer_ = std::make_unique_for_overwrite<char[]>(size_t(kCapacity));
        room_ = kCapacity;
    } else {
        flush();
    }
}

void ChunkWriter::flush() {
    if (used_ > 0) sink_(buffer_.get(), used_);
    used_ = 0;
}

void writeAll(int fd, const Producer& write, const QString& what) {
    ChunkWriter out([&](const char* data, qsizetype size) { writeAll(fd, data, size, what); });
    write(out);
    out.finish();
}

QByteArray gathered(const Producer& write) {
    QByteArray out;
    ChunkWriter writer([&](const char* data, qsizetype size) { out.append(data, size); });
    write(writer);
    writer.finish();
    return out;
}

}  // namespace stelvane
