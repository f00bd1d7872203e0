// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A file opened for text: "w" empties it, "a" appends, "r" reads. Writes go
// straight to the descriptor (never buffered), so a child program that is
// handed fileno() and this object never overtake each other.
//
//   auto out = FileIO::open(dir + "/pre", "w");
//   engine.disttbfast(options, {out, progress});   // the program writes to out's descriptor
//   out->close();                 // FileError if the system reports a lost write
//
// FileIO::null() is the null device opened for writing.

#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/textstream.h"

#include <QByteArray>

namespace stelvane {

class FileIO : public TextStream {
public:
    static std::shared_ptr<FileIO> open(const QString& path,
                                        const QString& mode = QStringLiteral("w"));
    static std::shared_ptr<FileIO> null();
    // Closes without a word; close() first to learn of a failure.
    ~FileIO() override = default;
    FileIO(const FileIO&) = delete;
    FileIO& operator=(const FileIO&) = delete;

    void write(const QString& text) override;
    void writeBytes(const QByteArray& bytes);
    QByteArray readAll();
    // FileError when the system reports a failure; the file is closed in any case.
    void close() override;
    // For error paths: closes without a word.
    void closeQuietly() noexcept { fd_.reset(); }
    bool readable() const override { return mode_ == QLatin1String("r"); }
    bool writable() const override { return mode_ != QLatin1String("r"); }
    int fileno() const override { return fd_.get(); }
    bool closed() const { return !fd_.valid(); }
    const QString& path() const { return path_; }

private:
    FileIO(UniqueFd fd, QString path, QString mode);
    UniqueFd fd_;
    QString path_;
    QString mode_;
};

// A standard descriptor of this process (0, 1 or 2) as a stream; never closed.
class StdIO : public TextStream {
public:
    explicit StdIO(int fd) : fd_(fd) {}
    void write(const QString& text) override;
    bool readable() const override { return fd_ == 0; }
    bool writable() const override { return fd_ != 0; }
    int fileno() const override { return fd_; }
    // Whether the text written to this descriptor so far, through any StdIO,
    // ended its line; MAFFT's progress ends lines with carriage returns.
    bool atLineStart() const;

private:
    int fd_;
};

}  // namespace stelvane
