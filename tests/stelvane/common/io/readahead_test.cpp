// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// A descriptor read ahead on a thread of its own: the caller gets every byte
// in order, the reading's errors where they happened, and can stop at any time.
#include "stelvane/common/io/readahead.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <thread>

using namespace stelvane;

namespace {

QByteArray numbered(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char('a' + (i * 7 + i / 4093) % 26);
    return bytes;
}

QByteArray readThrough(ReadAhead& ahead) {
    QByteArray got;
    for (QByteArrayView chunk; !(chunk = ahead.next()).isEmpty();) got += chunk;
    return got;
}

}  // namespace

// More chunks than the slots it reads into, so that each slot is reused while
// the caller still works on the chunk before it.
TEST(ReadAhead, GivesEveryByteInOrderFromAFileOrAPipe) {
    QTemporaryDir dir;
    for (const qsizetype size :
         {qsizetype(0), qsizetype(1), ReadAhead::kChunk, 7 * ReadAhead::kChunk + 123}) {
        const QByteArray bytes = numbered(size);
        const QString path = dir.filePath("in");
        {
            const UniqueFd out = openPath(path, O_WRONLY | O_CREAT | O_TRUNC);
            writeAll(out.get(), bytes, path);
        }
        const UniqueFd in = openPath(path, O_RDONLY);
        ReadAhead fromFile(in.get(), path);
        EXPECT_EQ(readThrough(fromFile), bytes) << size;

        // A pipe gives what its writer has written so far: chunks of any size.
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const UniqueFd readEnd(ends[0]);
        std::thread writer([&, fd = ends[1]] {
            for (qsizetype at = 0; at < bytes.size(); at += 70'001)
                writeAll(fd, bytes.constData() + at, std::min<qsizetype>(70'001, bytes.size() - at),
                         QStringLiteral("the pipe"));
            ::close(fd);
        });
        ReadAhead fromPipe(readEnd.get(), QStringLiteral("the pipe"));
        EXPECT_EQ(readThrough(fromPipe), bytes) << size;
        writer.join();
    }
}

TEST(ReadAhead, HandsOnTheReadingsFailure) {
    QTemporaryDir dir;
    const UniqueFd folder = openPath(dir.path(), O_RDONLY);
    ReadAhead ahead(folder.get(), dir.path());
    try {
        (void)ahead.next();
        FAIL() << "a folder was read";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.message().startsWith("Cannot read " + dir.path())) << error.what();
    }
}

// The caller stops after one chunk: the reader, waiting for a slot, stops too.
TEST(ReadAhead, StopsWithTheCallerPartWayThrough) {
    QTemporaryDir dir;
    const QString path = dir.filePath("in");
    {
        const UniqueFd out = openPath(path, O_WRONLY | O_CREAT | O_TRUNC);
        writeAll(out.get(), numbered(20 * ReadAhead::kChunk), path);
    }
    const UniqueFd in = openPath(path, O_RDONLY);
    {
        ReadAhead ahead(in.get(), path);
        EXPECT_EQ(ahead.next().size(), ReadAhead::kChunk);
    }
    // No more was read than the slots hold.
    EXPECT_LE(::lseek(in.get(), 0, SEEK_CUR), 3 * ReadAhead::kChunk);
}
