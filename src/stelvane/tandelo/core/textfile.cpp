// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/textfile.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/largeblocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <QFileInfo>
#include <cstring>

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
    qint64 records = 0;
    bool lineStart = true;
    readChunks(path, [&](const char* data, qsizetype size) {
        for (qsizetype i = 0; i < size; ++i) {
            if (lineStart && (data[i] == '>' || data[i] == '=')) ++records;
            lineStart = data[i] == '\n';
        }
        return true;
    });
    return records;
}

namespace {

// The whole file, read straight into one array (sized from a regular file's
// length) rather than copied over from a reading buffer; refused at the first
// NUL byte, which also ends /dev/zero, that never ends.
QByteArray readText(const QString& source) {
    const bool standardInput = source == QLatin1String("-");
    const QString what = standardInput ? QStringLiteral("standard input") : source;
    UniqueFd file;
    if (!standardInput) file = openPath(source, O_RDONLY);
    const int fd = standardInput ? 0 : file.get();
    struct stat found {};
    const qsizetype expected =
        ::fstat(fd, &found) == 0 && S_ISREG(found.st_mode) ? qsizetype(found.st_size) : 0;
    QByteArray text(std::max<qsizetype>(expected + 1, qsizetype(1) << 16), Qt::Uninitialized);
    preferHugePages(text.data(), size_t(text.size()));  // fresh pages are dear one by one
    qsizetype size = 0;
    for (;;) {
        if (size == text.size()) {
            text.resize(2 * size);
            preferHugePages(text.data(), size_t(text.size()));
        }
        const qsizetype n = readSome(fd, text.data() + size, text.size() - size, what);
        if (n == 0) break;
        if (std::memchr(text.constData() + size, '\0', size_t(n)))
            refuseBinary(standardInput ? QStringLiteral("Standard input") : source);
        size += n;
    }
    text.truncate(size);
    return text;
}

}  // namespace

QByteArray readNormalisedText(const QString& source) {
    QByteArray text = readText(source);
    // Carriage returns are rare: only a text that has one is walked byte by byte.
    if (auto* first = static_cast<char*>(std::memchr(text.data(), '\r', size_t(text.size())))) {
        char* to = first;
        const char* end = text.constData() + text.size();
        for (const char* from = first; from < end;) {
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
