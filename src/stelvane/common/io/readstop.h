// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reads that may wait for ever (a FIFO no program opens for writing, a pipe
// whose writer stalls) and a stop that ends them from any thread: every wait
// watches the stop's descriptor, so nothing polls on a timer and nothing is
// left blocked in the kernel when the program wants to end.
//
//   auto stop = std::make_shared<ReadStop>();
//   // on a pool thread:
//   readEachUnlessStopped(path, *stop, [&](const char* data, qsizetype size) {
//       out.write(data, size);
//       return true;
//   });                                    // CancelledError once stopped
//   // on any other:
//   stop->stop();

#include "stelvane/common/io/descriptor.h"

#include <QString>
#include <atomic>
#include <functional>

namespace stelvane {

class ReadStop {
public:
    // FileError when its pipe cannot be made.
    [[nodiscard]] ReadStop();
    ReadStop(const ReadStop&) = delete;
    ReadStop& operator=(const ReadStop&) = delete;

    // Ends every wait on this stop, now and later; async-signal-safe.
    void stop() noexcept;
    bool stopped() const noexcept { return stopped_.load(); }
    // Readable once stopped.
    int fd() const noexcept { return read_.get(); }

private:
    UniqueFd read_, write_;
    std::atomic<bool> stopped_{false};
};

// Opens `path` for reading without waiting for a FIFO's writer, then hands its
// bytes to `visit` chunk by chunk until the end, or until `visit` returns false.
// A FIFO is waited on until a writer has come and gone. FileError as openPath
// and readSome say it; CancelledError once `stop` is stopped.
void readEachUnlessStopped(const QString& path, const ReadStop& stop,
                           const std::function<bool(const char* data, qsizetype size)>& visit);

}  // namespace stelvane
