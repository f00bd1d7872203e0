// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Reads that may wait for ever: every byte wherever the writer was when the
// reading began, and a stop that ends a wait for a writer that never comes.
#include "stelvane/common/io/readstop.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "support/processes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <thread>

using namespace stelvane;

namespace {

QByteArray readWhole(const QString& path, const ReadStop& stop,
                     const std::function<void()>& afterFirstChunk = {}) {
    QByteArray got;
    readEachUnlessStopped(path, stop, [&](const char* data, qsizetype size) {
        if (got.isEmpty() && afterFirstChunk) afterFirstChunk();
        got.append(data, size);
        return true;
    });
    return got;
}

struct Pipe {
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        read = UniqueFd(fds[0]);
        write = UniqueFd(fds[1]);
    }
    // The pipe by name, as a shell's <(command) hands it over.
    QString path() const { return "/proc/self/fd/" + QString::number(read.get()); }
    UniqueFd read, write;
};

}  // namespace

TEST(ReadStop, ReadsEveryByteWhereverTheWriterWasWhenTheReadingBegan) {
    const ReadStop stop;
    QTemporaryDir dir;
    {
        SCOPED_TRACE("a regular file");
        const QString path = dir.filePath("plain");
        const UniqueFd out = openPath(path, O_WRONLY | O_CREAT, 0600);
        writeAll(out.get(), QByteArray(200000, 'a'), path);
        EXPECT_EQ(readWhole(path, stop), QByteArray(200000, 'a'));
    }
    {
        SCOPED_TRACE("a pipe whose writer writes on, then leaves");
        Pipe pipe;
        writeAll(pipe.write.get(), "first ", "the pipe");
        std::promise<void> firstRead;
        std::thread writer([&] {
            firstRead.get_future().wait();  // the reading may wait for more meanwhile
            writeAll(pipe.write.get(), "second", "the pipe");
            pipe.write.reset();
        });
        EXPECT_EQ(readWhole(pipe.path(), stop, [&] { firstRead.set_value(); }), "first second");
        writer.join();
    }
    {
        SCOPED_TRACE("a pipe whose writer left before the reading began");
        Pipe pipe;
        writeAll(pipe.write.get(), "left behind", "the pipe");
        pipe.write.reset();
        EXPECT_EQ(readWhole(pipe.path(), stop), "left behind");
    }
    {
        SCOPED_TRACE("a FIFO whose writer comes once it is open");
        const QString fifo = dir.filePath("fifo");
        ASSERT_EQ(::mkfifo(encodePath(fifo).constData(), 0600), 0);
        std::thread writer([&] {
            const UniqueFd out = openPath(fifo, O_WRONLY);  // waits for the reader
            writeAll(out.get(), "came later", fifo);
        });
        EXPECT_EQ(readWhole(fifo, stop), "came later");
        writer.join();
    }
}

TEST(ReadStop, AStopEndsAWaitForAWriterThatNeverComes) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("never");
    ASSERT_EQ(::mkfifo(encodePath(fifo).constData(), 0600), 0);
    ReadStop stop;
    auto reading = std::async(std::launch::async, [&] { return readWhole(fifo, stop); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return testing_support::waitsOnFifo("/proc/self", fifo); }));
    stop.stop();
    EXPECT_THROW(reading.get(), CancelledError);
    EXPECT_TRUE(stop.stopped());
    // Stopped once, stopped for good: a later reading gives up at once.
    EXPECT_THROW(readWhole(fifo, stop), CancelledError);
}
