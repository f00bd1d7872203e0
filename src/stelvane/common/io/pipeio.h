// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A text stream over one end of a message pipe: every write is one message,
// a read returns the cached text or exactly one fresh message.
//
//   PipeIO out(sendEnd, "w");   out.write("  1 / 50\r");
//   PipeIO in(receiveEnd, "r"); in.read();   // "  1 / 50\r"

#include "stelvane/common/io/messagepipe.h"
#include "stelvane/common/io/textstream.h"

#include <sys/types.h>
#include <QStringList>

namespace stelvane {

class PipeIO : public TextStream {
public:
    // ValueError "Invalid mode: '...'" for a mode other than "r" or "w".
    PipeIO(std::shared_ptr<PipeEnd> connection, const QString& mode);
    // Closes; a failure is reported on standard error, since a destructor cannot raise it.
    ~PipeIO() override;

    bool readable() const override { return mode_ == QLatin1String("r"); }
    bool writable() const override { return mode_ == QLatin1String("w"); }
    QString read(qsizetype size = -1);
    void write(const QString& text) override;
    void writelines(const QStringList& lines);
    void flush() override {}
    void close() override;
    int fileno() const override { return -1; }  // framed messages: never a raw descriptor
    int connectionHandle() const { return connection_->fileno(); }
    bool closed() const { return closed_; }
    const QString& mode() const { return mode_; }
    const std::shared_ptr<PipeEnd>& connection() const { return connection_; }

    // Text received but not yet read; emptied when this object reaches another process.
    QString cache();
    void setCache(const QString& text);

private:
    QString& ownedCache();
    std::shared_ptr<PipeEnd> connection_;
    QString mode_;
    QString cache_;
    pid_t cacheOwner_;
    bool closed_ = false;
};

}  // namespace stelvane
