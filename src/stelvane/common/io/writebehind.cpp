// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/writebehind.h"

#include <cstring>

namespace stelvane {

WriteBehind::WriteBehind(ChunkWriter::Sink sink) : sink_(std::move(sink)) {}

WriteBehind::~WriteBehind() {
    if (!writer_.joinable()) return;
    {
        // Set under the mutex, so that the writer cannot miss the wake-up between testing its
        // condition and going to sleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void WriteBehind::writeQueued() {
    for (qsizetype next = 0;; ++next) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || queued_ > next; });
            if (stopping_) return;
        }
        // Read without the lock: write() does not refill this slot until written_ has passed it.
        const Slot& slot = slots_[next % kSlots];
        try {
            sink_(slot.data.get(), slot.size);
        } catch (...) {
            const std::lock_guard lock(mutex_);
            // Kept for waitFor() to rethrow on the caller's thread; leaving the thread's function,
            // it would end the program.
            error_ = std::current_exception();
            changed_.notify_all();
            return;
        }
        const std::lock_guard lock(mutex_);
        ++written_;
        changed_.notify_all();
    }
}

void WriteBehind::waitFor(std::unique_lock<std::mutex>& lock, qsizetype upTo) {
    changed_.wait(lock, [&] { return written_ >= upTo || error_; });
    if (error_) std::rethrow_exception(error_);
}

void WriteBehind::write(const char* data, qsizetype size) {
    if (size <= 0) return;
    std::unique_lock lock(mutex_);
    if (size > kChunk) {
        // With nothing queued the writer sleeps, so the sink is free for this thread.
        waitFor(lock, queued_);
        lock.unlock();
        sink_(data, size);
        return;
    }
    // With queued_ at 5 this waits for written_ to reach 3: pieces 3 and 4 may be pending, and
    // slot 5 % 3 = 2, last used by piece 2, is free.
    waitFor(lock, queued_ - (kSlots - 1));  // a free slot
    Slot& slot = slots_[queued_ % kSlots];
    lock.unlock();
    if (!slot.data) slot.data = std::make_unique_for_overwrite<char[]>(size_t(kChunk));
    std::memcpy(slot.data.get(), data, size_t(size));
    slot.size = size;
    lock.lock();
    // Counted only after the copy, since this hands the slot to the writer.
    ++queued_;
    changed_.notify_all();
    lock.unlock();
    if (!writer_.joinable()) writer_ = std::thread(&WriteBehind::writeQueued, this);
}

void WriteBehind::finish() {
    std::unique_lock lock(mutex_);
    waitFor(lock, queued_);
}

}  // namespace stelvane
