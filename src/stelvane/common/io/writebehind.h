// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Bytes written by a thread of its own a few chunks behind the caller, so that
// the system's copying of one chunk overlaps the making of the next. The first
// error of the writing (FileError, InterruptedError) comes out of the next
// write() or of finish(); nothing is written after it. An object ended without
// finish() drops what it had not written yet, once a write under way returns:
// its caller is failing anyway.
//
//   WriteBehind behind([&](const char* data, qsizetype size) { writeAll(fd, data, size, what); });
//   ChunkWriter out([&](const char* data, qsizetype size) { behind.write(data, size); });
//   produce(out);
//   out.finish();
//   behind.finish();   // all written, or the error thrown

#include "stelvane/common/io/chunkwriter.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace stelvane {

class [[nodiscard]] WriteBehind {
public:
    // Pieces up to this size are copied and written behind; larger ones are
    // written by the caller once everything before them is.
    static constexpr qsizetype kChunk = ChunkWriter::kCapacity;

    // `sink` is called in order, never twice at once, on either thread.
    explicit WriteBehind(ChunkWriter::Sink sink);
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    void write(const char* data, qsizetype size);
    // Waits until everything is written.
    void finish();

private:
    static constexpr int kSlots = 3;
    struct Slot {
        std::unique_ptr<char[]> data;
        qsizetype size = 0;
    };
    void writeQueued();
    // Waits, with `lock` held, until the writer has written `upTo` slots or has failed.
    void waitFor(std::unique_lock<std::mutex>& lock, qsizetype upTo);

    ChunkWriter::Sink sink_;
    Slot slots_[kSlots];
    std::mutex mutex_;
    std::condition_variable changed_;
    qsizetype queued_ = 0, written_ = 0;  // slots handed over, slots written
    bool stopping_ = false;
    std::exception_ptr error_;
    std::thread writer_;  // started with the first piece it takes
};

}  // namespace stelvane
