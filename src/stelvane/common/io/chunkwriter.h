// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Bytes gathered in one bounded buffer and handed on each time it fills, so
// that an output of any size is written without ever being held whole (fresh
// memory costs a page fault per page; the one buffer is reused). Pieces at
// least as large as the buffer go straight through, uncopied, and the buffer
// is made only when something smaller comes.
//
//   ChunkWriter out([&](const char* data, qsizetype size) { writeAll(fd, data, size, what); });
//   out.append(header);
//   std::memcpy(out.claim(60), residues, 60);   // room written in place
//   out.finish();                               // hands on the rest

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

namespace stelvane {

class ChunkWriter {
public:
    using Sink = std::function<void(const char* data, qsizetype size)>;
    static constexpr qsizetype kCapacity = qsizetype(1) << 18;

    explicit ChunkWriter(Sink sink);
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    void append(QByteArrayView bytes);
    void append(char c) { *claim(1) = c; }
    void fill(char c, qsizetype count);
    // Room for `count` bytes (at most kCapacity) that the caller writes at once.
    char* claim(qsizetype count) {
        if (used_ + count > room_) makeRoom();
        char* at = buffer_.get() + used_;
        used_ += count;
        return at;
    }
    // Gives back the last `count` bytes claimed, unwritten: the slack of a
    // claim made for moves of a fixed size.
    void giveBack(qsizetype count) { used_ -= count; }
    // Hands on what is gathered; the writer may go on afterwards.
    void finish() { flush(); }

private:
    void makeRoom();
    void flush();

    Sink sink_;
    std::unique_ptr<char[]> buffer_;
    qsizetype room_ = 0, used_ = 0;
};

// What writes a whole output, piece by piece, to the writer it is handed.
using Producer = std::function<void(ChunkWriter&)>;

// All of what `write` gives to the descriptor; FileError as rawio's writeAll.
void writeAll(int fd, const Producer& write, const QString& what);
// The whole of what `write` gives, as one array (for outputs held in memory anyway).
QByteArray gathered(const Producer& write);

}  // namespace stelvane
