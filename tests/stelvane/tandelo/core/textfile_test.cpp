// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The input is read whole, and only up to a limit: an endless stream or a
// file larger than memory is refused before it takes the machine's memory.
#include "stelvane/tandelo/core/textfile.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/process/childprocess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QTemporaryDir>

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

constexpr qint64 kLimit = qint64(1) << 20;

// The ValueError's message reading `source`, or what it read instead.
QString refusal(const QString& source) {
    try {
        return QStringLiteral("read %1 bytes").arg(readNormalisedText(source, kLimit).size());
    } catch (const ValueError& error) {
        return error.message();
    }
}

}  // namespace

TEST(InputLimit, IsTheSmallerOfFourGibibytesAndTheMemoryAvailable) {
    const qint64 gib = qint64(1) << 30;
    EXPECT_EQ(inputLimit(0), 4 * gib);  // unknown
    EXPECT_EQ(inputLimit(gib), gib);
    EXPECT_EQ(inputLimit(64 * gib), 4 * gib);
}

TEST(InputLimit, AnEndlessStreamIsRefusedAtTheLimit) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    UniqueFd reader(fds[0]), writer(fds[1]);
    ChildSpec setup(QStringLiteral("/usr/bin/yes"), {QStringLiteral(">a")});
    setup.stdoutFd = writer.get();
    const auto yes = ChildProcess::start(setup);  // ended with the test, whatever happens
    writer.reset();
    const QString source = QStringLiteral("/dev/fd/%1").arg(reader.get());
    EXPECT_EQ(refusal(source), QStringLiteral("%1 holds more than 1.00 MiB, the most Tandelo reads "
                                              "as its input (the smaller of 4 GiB and the memory "
                                              "available). Check that it is the sequences meant: "
                                              "split a larger set, or free memory, and try again.")
                                   .arg(source));
}

TEST(InputLimit, AFileUpToTheLimitIsReadAndALargerOneRefusedUnread) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.fa"));
    const UniqueFd file = openPath(path, O_WRONLY | O_CREAT | O_TRUNC);
    const QByteArray line(63, 'A');
    for (qint64 written = 0; written < kLimit; written += 64)
        writeAll(file.get(), line + '\n', path);
    EXPECT_EQ(refusal(path), QStringLiteral("read %1 bytes").arg(kLimit));
    // Sparse: refused from its size alone, or its NUL bytes would say otherwise.
    ASSERT_EQ(::ftruncate(file.get(), kLimit + 1), 0);
    EXPECT_TRUE(refusal(path).startsWith(path + QStringLiteral(" holds more than 1.00 MiB")))
        << refusal(path).toStdString();
}
