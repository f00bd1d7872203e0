// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The chunk writer hands on every byte in order, in pieces no larger than its
// buffer but for large pieces, which pass through whole; a producer that fails
// midway leaves a saved file as it was.
#include "stelvane/common/io/chunkwriter.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/savefile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "support/qtprinters.h"

using namespace stelvane;

namespace {

constexpr qsizetype kFull = ChunkWriter::kCapacity;

// Bytes that differ from one place to the next, so that a piece out of order shows.
QByteArray pattern(qsizetype size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char('a' + (i * 7 + seed) % 26);
    return bytes;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(ChunkWriter, HandsOnEveryByteInOrderAcrossItsBuffer) {
    QByteArray expected, got;
    std::vector<qsizetype> handed;
    {
        ChunkWriter out([&](const char* data, qsizetype size) {
            got.append(data, size);
            handed.push_back(size);
        });
        int seed = 0;
        // Pieces that end short of, at and past the buffer's end, and larger than it.
        for (const qsizetype size : {kFull - 5, qsizetype(3), qsizetype(7), kFull, qsizetype(1),
                                     2 * kFull + 3, qsizetype(0), kFull - 1}) {
            const QByteArray piece = pattern(size, ++seed);
            expected += piece;
            out.append(piece);
        }
        for (int i = 0; i < 1000; ++i) {  // claimed room, across several buffers
            char* at = out.claim(700);
            std::memset(at, 'A' + i % 26, 700);
            expected += QByteArray(700, char('A' + i % 26));
        }
        for (int i = 0; i < 1000; ++i) {  // room claimed with slack that is written and given back
            char* at = out.claim(700 + 15);
            std::memset(at, 'a' + i % 26, 700);
            std::memset(at + 700, '#', 15);
            out.giveBack(15);
            expected += QByteArray(700, char('a' + i % 26));
        }
        out.fill('-', kFull + 11);
        expected += QByteArray(kFull + 11, '-');
        out.append('\n');
        expected += '\n';
        out.finish();
    }
    EXPECT_EQ(got, expected);
    for (const qsizetype size : handed) EXPECT_TRUE(size <= kFull || size == 2 * kFull + 3) << size;
}

TEST(ChunkWriter, AProducerThatFailsLeavesTheSavedFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.fas");
    saveFile(path, QByteArray(">a\nAC\n"));
    EXPECT_THROW(saveFile(path,
                          [](ChunkWriter& out) {
                              out.fill('x', 3 * kFull);  // some of it already written beside
                              throw ValueError(QStringLiteral("names collide"));
                          }),
                 ValueError);
    EXPECT_EQ(fileBytes(path), ">a\nAC\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files), QStringList{"kept.fas"});
}
