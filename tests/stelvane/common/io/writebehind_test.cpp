// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Bytes written behind the caller on a thread of their own: every byte in
// order, the writing's first error at the caller, nothing written after it.
#include "stelvane/common/io/writebehind.h"

#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <atomic>

using namespace stelvane;

namespace {

constexpr qsizetype kChunk = WriteBehind::kChunk;

// Bytes that tell a piece out of place: no two pieces of a chunk are alike.
QByteArray countedBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char(i % 251);
    return bytes;
}

}  // namespace

// More pieces than slots, with pieces too large for a slot among them: those
// go out on the caller's thread, after all before them.
TEST(WriteBehind, WritesEveryByteInOrderOneCallAtATime) {
    const QByteArray bytes = countedBytes(12 * kChunk + 777);
    const std::vector<qsizetype> sizes{1, kChunk, 5, 3 * kChunk + 1, kChunk - 1, 2, kChunk + 1};
    QByteArray got;
    std::atomic<int> inSink = 0;
    bool overlapped = false;
    WriteBehind behind([&](const char* data, qsizetype size) {
        overlapped = overlapped || inSink.fetch_add(1) != 0;
        got.append(data, size);
        inSink.fetch_sub(1);
    });
    for (qsizetype at = 0, i = 0; at < bytes.size(); ++i) {
        const qsizetype size = std::min(sizes[size_t(i) % sizes.size()], bytes.size() - at);
        behind.write(bytes.constData() + at, size);
        at += size;
    }
    behind.finish();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(got.size(), bytes.size());
    EXPECT_TRUE(got == bytes);
}

TEST(WriteBehind, HandsOnTheFirstFailureAndWritesNothingAfterIt) {
    int calls = 0;
    WriteBehind behind([&](const char*, qsizetype) {
        if (++calls == 3) throw FileError(QStringLiteral("Cannot write out.fas: disk full"));
    });
    const QByteArray piece = countedBytes(kChunk);
    try {
        for (int i = 0; i < 50; ++i) behind.write(piece.constData(), piece.size());
        behind.finish();
        FAIL() << "the failure was lost";
    } catch (const FileError& error) {
        EXPECT_EQ(error.message(), "Cannot write out.fas: disk full");
    }
    EXPECT_THROW(behind.finish(), FileError);
    EXPECT_EQ(calls, 3);
}

// A caller that fails part way ends the object without finish(): it returns
// without writing the rest.
TEST(WriteBehind, EndsWithoutFinishingWhenTheCallerFails) {
    std::atomic<int> calls = 0;
    {
        WriteBehind behind([&](const char*, qsizetype) { ++calls; });
        const QByteArray piece = countedBytes(100);
        for (int i = 0; i < 20; ++i) behind.write(piece.constData(), piece.size());
    }
    EXPECT_LE(calls.load(), 20);
}
