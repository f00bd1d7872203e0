// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/readahead.h"

#include "stelvane/common/io/rawio.h"

namespace stelvane {

ReadAhead::ReadAhead(int fd, QString what) : fd_(fd), what_(std::move(what)) {
    for (Slot& slot : slots_) slot.data = std::make_unique_for_overwrite<char[]>(size_t(kChunk));
    // Started last, since read() uses the slots, mutex and counters at once.
    reader_ = std::thread(&ReadAhead::read, this);
}

ReadAhead::~ReadAhead() {
    {
        // Set under the mutex, so the reader cannot miss it between testing its condition and
        // going to sleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

void ReadAhead::read() {
    try {
        for (qsizetype chunk = 0;; ++chunk) {
            {
                // The slot is free once the caller has gone past the chunk that
                // was in it: it holds the one handed on last until next().
                std::unique_lock lock(mutex_);
                // With nothing taken, chunks 0 and 1 may be read; chunk 2 waits for the first
                // next(), and chunk 3, which reuses slot 0, for the second.
                changed_.wait(lock, [&] { return stopping_ || chunk - taken_ < kSlots - 1; });
                if (stopping_) return;
            }
            Slot& slot = slots_[chunk % kSlots];
            // Read without the lock, so next() can hand on earlier chunks meanwhile; it leaves
            // this slot alone until filled_ counts it.
            slot.size = readSome(fd_, slot.data.get(), kChunk, what_);
            const std::lock_guard lock(mutex_);
            if (slot.size == 0) {
                ended_ = true;
            } else {
                ++filled_;
            }
            changed_.notify_all();
            if (ended_) return;
        }
    } catch (...) {
        const std::lock_guard lock(mutex_);
        error_ = std::current_exception();
        ended_ = true;
        changed_.notify_all();
    }
}

QByteArrayView ReadAhead::next() {
    std::unique_lock lock(mutex_);
    // Chunks already read go out before the end or an error is reported.
    changed_.wait(lock, [&] { return filled_ > taken_ || ended_; });
    if (filled_ > taken_) {
        const Slot& slot = slots_[taken_ % kSlots];
        ++taken_;
        changed_.notify_all();
        return QByteArrayView(slot.data.get(), slot.size);
    }
    // Thrown once: later calls find ended_ set and return an empty view.
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return {};
}

}  // namespace stelvane
