// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Paths as the system knows them (bytes, which need not be UTF-8), and reads
// and writes that stop when told to.
#include "stelvane/common/io/rawio.h"

#include "stelvane/common/errors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QTemporaryFile>
#include <csignal>

#include "support/qtprinters.h"
#include "support/rownames.h"

using namespace stelvane;

namespace {

QByteArray everyByte() {
    QByteArray bytes;
    for (int b = 1; b < 256; ++b) bytes += char(b);
    return bytes;
}

struct NameRow {
    const char* name;
    QByteArray bytes;
};

class PathName : public ::testing::TestWithParam<NameRow> {};

}  // namespace

TEST_P(PathName, ComesBackAsTheBytesItWas) {
    EXPECT_EQ(encodePath(decodePath(GetParam().bytes)), GetParam().bytes)
        << GetParam().bytes.toHex().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathName,
    ::testing::Values(
        NameRow{"PlainAscii", "plain/ascii.fa"}, NameRow{"Utf8", "caf\xc3\xa9.fa"},
        NameRow{"Latin1", "caf\xe9.fa"}, NameRow{"Utf8BeyondTheFirstPlane", "\xf0\x9f\x98\x80.fa"},
        // UTF-8 forbids it.
        NameRow{"AnEncodedSurrogate", "\xed\xa0\x80"}, NameRow{"AnOverlongForm", "\xc0\xaf"},
        NameRow{"PastTheLastCodePoint", "\xf4\x90\x80\x80"}, NameRow{"CutShort", "a\xe2\x82"},
        // U+DC80's neighbour in the private use area.
        NameRow{"APrivateUseNeighbour", "\xee\xb2\x80"}, NameRow{"EveryByte", everyByte()}),
    RowName());

TEST(Paths, Utf8IsReadAsTheTextItIs) {
    EXPECT_EQ(decodePath("caf\xc3\xa9.fa"), QString::fromUtf8("caf\xc3\xa9.fa"));
    EXPECT_EQ(decodePath("\xf0\x9f\x98\x80"), QString::fromUtf8("\xf0\x9f\x98\x80"));
}

TEST(ReadEach, StopsAtTheFirstChunkItsVisitorDeclines) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(QByteArray(200000, 'A'));
    file.close();
    const UniqueFd in = openPath(file.fileName(), O_RDONLY);
    qsizetype seen = 0;
    int calls = 0;
    readEach(in.get(), "the file", [&](const char*, qsizetype size) {
        seen += size;
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
    // What the visitor declined is left for the next reader.
    EXPECT_EQ(seen + readAll(in.get(), "the file").size(), 200000);
}

TEST(EndRequest, BlockingInputGivesUpOnceAnEndIsRequestedUntilItIsForgotten) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const UniqueFd in(fds[0]), out(fds[1]);
    requestEnd(SIGTERM);
    requestEnd(SIGINT);
    EXPECT_EQ(endRequested(), SIGTERM);  // the first one is the one to report
    char byte;
    EXPECT_THROW(readSome(in.get(), &byte, 1, "the pipe"), InterruptedError);
    EXPECT_THROW(writeAll(out.get(), QByteArray("x"), "the pipe"), InterruptedError);
    clearEndRequest();
    EXPECT_EQ(endRequested(), 0);
    writeAll(out.get(), QByteArray("x"), "the pipe");
    EXPECT_EQ(readSome(in.get(), &byte, 1, "the pipe"), 1);
}
