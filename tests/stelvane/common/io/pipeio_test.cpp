// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/pipeio.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/texteditloggerio.h"

#include <gtest/gtest.h>

using namespace stelvane;

namespace {
// Checks text streams laid over other channels: a pipe stream that sends each write as one message
// and caches characters not yet read, and a logger stream that hands each write on as one append.
// The pipe tests start from a fresh pair of connected ends, held by shared pointers so that a test
// can use or close an end that a stream also holds. The mode string sets a pipe stream's
// direction.
struct Pair {
    Pair() {
        auto [r, s] = simplexPipe();
        receiveEnd = std::make_shared<PipeEnd>(std::move(r));
        sendEnd = std::make_shared<PipeEnd>(std::move(s));
    }
    std::shared_ptr<PipeEnd> receiveEnd, sendEnd;
};
}  // namespace

TEST(PipeIO, ReadReturnsTheCacheOrExactlyOneMessage) {
    Pair p;
    PipeIO in(p.receiveEnd, "r"), out(p.sendEnd, "w");
    out.write("abc");
    out.write("defg");
    EXPECT_EQ(in.read(0), "");
    // "abc" is too short for five characters, so "defg" is received too; five of the seven go out
    // and "fg" stays cached.
    EXPECT_EQ(in.read(5), "abcde");
    EXPECT_EQ(in.cache(), "fg");
    EXPECT_EQ(in.read(), "fg");  // from the cache, nothing received
    out.write("h");
    out.write("i");
    // With the cache empty, a read without a size takes one message and leaves "i" waiting.
    EXPECT_EQ(in.read(), "h");
    EXPECT_EQ(in.read(), "i");
}

TEST(PipeIO, WriteSendsOneMessagePerCallAndWritelinesOnePerLine) {
    Pair p;
    PipeIO out(p.sendEnd, "w");
    out.write("");
    out.writelines({"one", "two"});
    EXPECT_EQ(p.receiveEnd->receive(), "");
    EXPECT_EQ(p.receiveEnd->receive(), "one\n");
    EXPECT_EQ(p.receiveEnd->receive(), "two\n");
}

TEST(PipeIO, ModesAndClosedEndsFailAsDocumented) {
    Pair p;
    for (const char* mode : {"rw", "", "a"}) {
        try {
            PipeIO bad(p.sendEnd, mode);
            FAIL() << mode;
        } catch (const ValueError& e) {
            EXPECT_EQ(e.message(), QString("Invalid mode: '%1'").arg(mode));
        }
    }
    PipeIO in(p.receiveEnd, "r"), out(p.sendEnd, "w");
    EXPECT_TRUE(in.readable() && !in.writable() && out.writable() && !out.readable());
    try {
        out.read();
        FAIL();
    } catch (const UnsupportedOperation& e) {
        EXPECT_EQ(e.message(), "not readable");
    }
    try {
        in.write("x");
        FAIL();
    } catch (const UnsupportedOperation& e) {
        EXPECT_EQ(e.message(), "not writable");
    }
    EXPECT_THROW(in.writelines({"x"}), FileError);  // the receive-only end refuses
    out.write("tail");
    p.sendEnd->close();  // the runner closed the end itself: closing the stream is harmless
    out.close();
    EXPECT_TRUE(out.closed());
    EXPECT_EQ(in.read(2), "ta");
    // Only "il" is cached and no more can come, so the read throws but keeps those two characters.
    EXPECT_THROW(in.read(5), EOFError);
    EXPECT_EQ(in.cache(), "il");
}

TEST(TextEditLoggerIO, EachWriteIsOneAppendAndCloseKeepsItUsable) {
    struct Sink : AppendSink {
        void append(const QString& text) override { appends << text; }
        QStringList appends;
    } sink;
    TextEditLoggerIO io(&sink);
    io.writelines({"a", "b"});
    io.close();
    // Closing does not end this stream: a later write still reaches the sink, backspace included.
    io.write("c\b");
    EXPECT_EQ(sink.appends, QStringList({"a\n", "b\n", "c\b"}));
    EXPECT_TRUE(io.writable());
    EXPECT_FALSE(io.readable());
}
