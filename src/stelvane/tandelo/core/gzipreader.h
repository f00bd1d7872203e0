// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A gzip stream read from a descriptor and inflated as it is asked for, never
// held whole: one member or many after another, as BGZF (.bgz, tabix, HMMER's
// and IQ-TREE's inputs) writes them.
//
//   if (GzipReader::starts(firstBytes)) {
//       GzipReader gzip(fd, "reads.fq.gz", firstBytes);
//       while (const qsizetype n = gzip.read(buffer, size)) use(buffer, n);
//   }

#include <zlib.h>
#include <QByteArray>
#include <QString>

namespace stelvane::tandelo {

class GzipReader {
public:
    // Whether `bytes` start as gzip's do.
    static bool starts(QByteArrayView bytes);

    // `start`: the bytes of the stream read already, before the descriptor's.
    GzipReader(int fd, QString what, const QByteArray& start);
    ~GzipReader();
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // Up to `size` inflated bytes into `out`; 0 at the stream's end. ValueError
    // for damaged or cut-short data, FileError as readSome.
    qsizetype read(char* out, qsizetype size);

private:
    int fd_;
    QString what_;
    QByteArray in_;
    z_stream z_{};
    bool inputEnded_ = false, memberEnded_ = false;
};

}  // namespace stelvane::tandelo
