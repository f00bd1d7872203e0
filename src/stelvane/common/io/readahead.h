// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A descriptor read on a thread of its own, a few chunks ahead of the caller,
// so that the system's copying of the bytes overlaps the caller's work on the
// chunk before. Errors of the reading (FileError, InterruptedError) come out
// of next(), in order; the reading stops with the object, once a read under way
// returns (on a pipe, when its writer writes or closes).
//
//   ReadAhead ahead(fd, QStringLiteral("the result"));
//   for (QByteArrayView chunk; !(chunk = ahead.next()).isEmpty();)
//       parse(chunk);   // good until the next call of next()

#include <QByteArrayView>
#include <QString>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace stelvane {

class [[nodiscard]] ReadAhead {
public:
    static constexpr qsizetype kChunk = qsizetype(1) << 18;

    ReadAhead(int fd, QString what);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next chunk, empty at the end.
    QByteArrayView next();

private:
    static constexpr int kSlots = 3;
    struct Slot {
        std::unique_ptr<char[]> data;
        qsizetype size = 0;
    };
    void read();

    int fd_;
    QString what_;
    Slot slots_[kSlots];
    std::mutex mutex_;
    std::condition_variable changed_;
    qsizetype filled_ = 0, taken_ = 0;  // chunks read, chunks handed on
    bool ended_ = false, stopping_ = false;
    std::exception_ptr error_;
    std::thread reader_;
};

}  // namespace stelvane
