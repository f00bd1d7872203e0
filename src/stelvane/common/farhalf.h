// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The first write to each page of a fresh block costs a trip to the system;
// on some virtual machines tens of microseconds a page, huge pages or not,
// and tens of milliseconds for a block of tens of MiB. A block that one thread
// fills from its start has its far half touched meanwhile by a thread of its
// own, so that the two halves pay side by side. The filler takes the far half
// back before it writes there: the toucher then stops where it is and the
// filler touches the rest itself.
//
//   QByteArray cells;
//   cells.reserve(size);
//   auto far = std::make_unique<FarHalf>(cells.data(), size);
//   ... fill, and before writing at far->start() or past it:
//   far.reset();

#include <QtGlobal>
#include <atomic>
#include <thread>

namespace stelvane {

class [[nodiscard]] FarHalf {
public:
    // Blocks smaller than this are not worth a thread.
    static constexpr qsizetype kFrom = qsizetype(16) << 20;

    FarHalf(char* block, qsizetype size);
    // Stops the touching and waits for it: the far half is the caller's again.
    ~FarHalf();
    FarHalf(const FarHalf&) = delete;
    FarHalf& operator=(const FarHalf&) = delete;

    qsizetype start() const { return start_; }

private:
    qsizetype start_;
    std::atomic<bool> stop_{false};
    std::thread toucher_;
};

}  // namespace stelvane
