// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The text-stream interface shared by files, the null device, pipe streams and
// the log-view stream. Text is UTF-8 on the wire and on disk.
//
//   auto file = FileIO::open("log.txt", "a");
//   file->write("STEP 1 / 3\n");
//   file->close();

#include <QString>
#include <memory>

namespace stelvane {

class TextStream {
public:
    virtual ~TextStream() = default;
    virtual void write(const QString& text) = 0;
    virtual void flush() {}
    virtual void close() {}
    virtual bool readable() const { return false; }
    virtual bool writable() const { return false; }
    // A descriptor a child program may write to directly, or -1 when its text
    // has to pass through write(), as for pipes and the log view.
    virtual int fileno() const { return -1; }
};

using TextStreamPtr = std::shared_ptr<TextStream>;

}  // namespace stelvane
