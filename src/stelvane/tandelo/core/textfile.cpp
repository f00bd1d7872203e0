// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/textfile.h"

#include "stelvane/alignment/recordscanner.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/largeblocks.h"
#include "stelvane/tandelo/core/gzipreader.h"
#include "stelvane/tandelo/core/memoryestimate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cstring>
#include <optional>

namespace stelvane::tandelo {

namespace {

// Hands the file ("-": standard input) to `visit` chunk by chunk until its end
// or until `visit` returns false; FileError on any failure, a directory included.
template <class Visit>
void readChunks(const QString& path, Visit visit) {
    if (path == QLatin1String("-")) {
        readEach(0, QStringLiteral("standard input"), visit);
        return;
    }
    const UniqueFd file = openPath(path, O_RDONLY);
    readEach(file.get(), path, visit);
}

}  // namespace

TextFileFacts inspectTextFile(const QString& path) {
    TextFileFacts facts;
    char last = 0;
    readChunks(path, [&](const char* data, qsizetype size) {
        const auto* nul = static_cast<const char*>(std::memchr(data, '\0', size_t(size)));
        if (nul) size = nul - data;
        facts.hasNul = nul != nullptr;
        facts.size += size;
        facts.hasCarriageReturn = facts.hasCarriageReturn || std::memchr(data, '\r', size_t(size));
        if (size > 0) last = data[size - 1];
        return !nul;
    });
    facts.endsWithLineFeed = last == '\n';
    return facts;
}

qint64 countRecords(const QString& path) {
    RecordStream stream('>', '=');
    qint64 records = 0;
    readChunks(path, [&](const char* data, qsizetype size) {
        records += stream.count(QByteArrayView(data, size));
        return true;
    });
    return records;
}

namespace {

// The whole file, read straight into one array (sized from a regular file's
// length) rather than copied over from a reading buffer; refused at the first
// NUL byte, which also ends /dev/zero, that never ends. Read a slice at a time,
// each looked through while the cache still holds it.
struct Text {
    QByteArray bytes;
    qsizetype firstCarriageReturn = -1;
};

[[noreturn]] void refuseLarger(const QString& source, qint64 limit) {
    throw ValueError(
        QStringLiteral("%1 holds more than %2, the most Tandelo reads as its input (the smaller of "
                       "4 GiB and the memory available). Check that it is the sequences meant: "
                       "split a larger set, or free memory, and try again.")
            .arg(source == QLatin1String("-") ? QStringLiteral("Standard input") : source,
                 QLocale::c().formattedDataSize(limit)));
}

Text readText(const QString& source, qint64 limit) {
    constexpr qsizetype kSlice = qsizetype(1) << 20;
    const bool standardInput = source == QLatin1String("-");
    const QString what = standardInput ? QStringLiteral("standard input") : source;
    UniqueFd file;
    if (!standardInput) file = openPath(source, O_RDONLY);
    const int fd = standardInput ? 0 : file.get();
    struct stat found {};
    const qsizetype expected =
        ::fstat(fd, &found) == 0 && S_ISREG(found.st_mode) ? qsizetype(found.st_size) : 0;
    if (expected > limit) refuseLarger(source, limit);
    // Never more than one byte past the limit, which tells that there is more.
    const qsizetype most = qsizetype(limit) + 1;
    QByteArray text;
    qsizetype size = 0, carriageReturn = -1;
    std::optional<GzipReader> gzip;
    try {
        text.resize(std::min(std::max<qsizetype>(expected + 1, qsizetype(1) << 16), most));
        preferHugePages(text.data(), size_t(text.size()));  // fresh pages are dear one by one
        for (;;) {
            if (size == text.size()) {
                if (size == most) refuseLarger(source, limit);
                text.resize(std::min(2 * size, most));
                preferHugePages(text.data(), size_t(text.size()));
            }
            char* slice = text.data() + size;
            const qsizetype room = std::min(kSlice, text.size() - size);
            const qsizetype n = gzip ? gzip->read(slice, room) : readSome(fd, slice, room, what);
            // Compressed input (seqkit's and HMMER's .gz, BGZF) is read as its text.
            if (!gzip && size == 0 && GzipReader::starts(QByteArrayView(slice, n))) {
                gzip.emplace(fd, what, QByteArray(slice, n));
                continue;
            }
            if (n == 0) break;
            if (std::memchr(slice, '\0', size_t(n)))
                refuseBinary(standardInput ? QStringLiteral("Standard input") : source);
            if (carriageReturn < 0)
                if (const void* found = std::memchr(slice, '\r', size_t(n)))
                    carriageReturn = static_cast<const char*>(found) - text.constData();
            size += n;
        }
    } catch (const std::bad_alloc&) {
        text = QByteArray();  // what the message needs is this memory
        throw MemoryError(notEnoughMemory(QStringLiteral("read the input from %1 (%2 read)")
                                              .arg(what, QLocale::c().formattedDataSize(size))));
    }
    text.truncate(size);
    return {std::move(text), carriageReturn};
}

}  // namespace

qint64 inputLimit(qint64 available) {
    constexpr qint64 kMost = qint64(4) << 30;
    return available > 0 ? std::min(available, kMost) : kMost;
}

QByteArray readNormalisedText(const QString& source) {
    return readNormalisedText(source, inputLimit(availableMemory()));
}

QByteArray readNormalisedText(const QString& source, qint64 limit) {
    Text read = readText(source, limit);
    QByteArray& text = read.bytes;
    // Carriage returns are rare: only a text that has one is walked byte by byte.
    if (read.firstCarriageReturn >= 0) {
        char* to = text.data() + read.firstCarriageReturn;
        const char* end = text.constData() + text.size();
        for (const char* from = to; from < end;) {
            const char c = *from++;
            *to++ = c == '\r' ? '\n' : c;
            if (c == '\r' && from < end && *from == '\n') ++from;
        }
        text.truncate(to - text.constData());
    }
    if (!text.isEmpty() && !text.endsWith('\n')) text.append('\n');
    return text;
}

void normaliseLineEnds(const QString& source, const QString& destination) {
    const QByteArray out = readNormalisedText(source);
    const auto file = FileIO::open(destination, QStringLiteral("w"));
    file->writeBytes(out);
    file->close();
}

void refuseBinary(const QString& path) {
    throw ValueError(
        QStringLiteral(
            "%1 is not a FASTA text file: it contains NUL bytes, as binary files and "
            "UTF-16 text do. Save the sequences as plain text (UTF-8 or ASCII) and try again.")
            .arg(QFileInfo(path).fileName()));
}

}  // namespace stelvane::tandelo
