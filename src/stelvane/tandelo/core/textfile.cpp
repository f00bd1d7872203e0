// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/textfile.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"

#include <fcntl.h>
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

QByteArray readNormalisedText(const QString& source) {
    QByteArray out;
    bool afterCarriageReturn = false;
    bool nul = false;
    readChunks(source, [&](const char* data, qsizetype size) {
        out.reserve(out.size() + size);
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '\0') {
                nul = true;  // read no further: /dev/zero never ends
                return false;
            }
            if (c == '\r') {
                out.append('\n');
                afterCarriageReturn = true;
                continue;
            }
            if (!(c == '\n' && afterCarriageReturn)) out.append(c);
            afterCarriageReturn = false;
        }
        return true;
    });
    if (nul) refuseBinary(source == QLatin1String("-") ? QStringLiteral("Standard input") : source);
    if (!out.isEmpty() && !out.endsWith('\n')) out.append('\n');
    return out;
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
