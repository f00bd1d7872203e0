// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/messagepipe.h"
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <thread>

using namespace stelvane;

// Pins down the message pipe: what one end sends, the other receives as whole messages in order,
// empty ones included. Simplex ends refuse the wrong direction, while duplex ends take both.
// Messages sent before a close are still delivered, and only then does receive throw EOFError.
TEST(MessagePipe, CarriesWholeMessagesOfAnyLengthInOrder) {
    auto [receiver, sender] = simplexPipe();
    const QByteArray big(10 * 1024 * 1024, 'A');
    // Sending 10 MiB may block until the other side reads, so doing it on this thread before
    // receiving could hang.
    std::thread writer([&, &sender = sender] {
        sender.send("first");
        sender.send("");
        sender.send(big);
        sender.send("last");
        sender.close();
    });
    EXPECT_EQ(receiver.receive(), "first");
    EXPECT_EQ(receiver.receive(), "");
    EXPECT_EQ(receiver.receive(), big);
    EXPECT_EQ(receiver.receive(), "last");
    writer.join();
    EXPECT_THROW(receiver.receive(), EOFError);
}

TEST(MessagePipe, DuplexEndsTalkBothWaysAndOneWayEndsRefuseTheWrongDirection) {
    auto [a, b] = duplexPipe();
    a.send("ping");
    EXPECT_EQ(b.receive(), "ping");
    b.send("pong");
    EXPECT_EQ(a.receive(), "pong");

    auto [receiver, sender] = simplexPipe();
    EXPECT_THROW(receiver.send("x"), FileError);
    EXPECT_THROW(sender.receive(), FileError);
}

TEST(MessagePipe, EndOfStreamOnlyOnceTheSenderClosedAndCloseIsIdempotent) {
    auto [receiver, sender] = simplexPipe();
    EXPECT_FALSE(receiver.poll());
    sender.send("x");
    EXPECT_TRUE(receiver.poll());
    EXPECT_EQ(receiver.receive(), "x");
    sender.close();
    sender.close();
    // At end of stream poll is true with no message waiting: it tells that receive will not block.
    EXPECT_TRUE(receiver.poll());
    EXPECT_THROW(receiver.receive(), EOFError);
    EXPECT_THROW(sender.send("late"), FileError);
}

TEST(MessagePipe, SendingToAVanishedReceiverIsAnErrorNotASignal) {
    auto [receiver, sender] = simplexPipe();
    // Writing with no reader raises SIGPIPE by default, which would kill the test process.
    receiver.close();
    EXPECT_THROW(sender.send("nobody listens"), FileError);
}
