// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Message pipes between processes: one send delivers one whole message (empty
// or many megabytes), receives return them in order, and once every sending
// end is closed a receive raises EOFError. Ends are close-on-exec until a
// child start hands them down (see ChildProcess).
//
//   auto [parentEnd, childEnd] = duplexPipe();
//   auto [receiveEnd, sendEnd] = simplexPipe();
//   sendEnd.send("RESULT");  receiveEnd.receive();  // "RESULT"

#include "stelvane/common/io/descriptor.h"

#include <QByteArray>
#include <utility>

namespace stelvane {

class PipeEnd {
public:
    PipeEnd() = default;
    PipeEnd(int fd, bool canSend, bool canReceive)
        : fd_(fd), canSend_(canSend), canReceive_(canReceive) {}

    void send(const QByteArray& message);
    // Blocks until a whole message is there; EOFError once every sender has closed.
    QByteArray receive();
    // True when a receive would not block (a message, end of stream or an error is waiting).
    bool poll(int timeoutMs = 0) const;

    int fileno() const { return fd_.get(); }
    bool closed() const { return !fd_.valid(); }
    bool canSend() const { return canSend_; }
    bool canReceive() const { return canReceive_; }
    // Closing an end that is already closed does nothing.
    void close() { fd_.reset(); }
    // Gives up ownership of the descriptor, e.g. after handing it to a child.
    int release() { return fd_.release(); }

private:
    UniqueFd fd_;
    bool canSend_ = false;
    bool canReceive_ = false;
};

// Two ends that both send and receive.
std::pair<PipeEnd, PipeEnd> duplexPipe();
// (receive-only end, send-only end).
std::pair<PipeEnd, PipeEnd> simplexPipe();

}  // namespace stelvane
