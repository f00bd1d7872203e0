#include "stelvane/tandelo/core/textfile.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace stelvane::tandelo {

namespace {

constexpr qsizetype kChunk = 1 << 20;

// Reads the file in chunks; FileError on any failure, a directory included.
template <class Visit>
void readChunks(const QString& path, Visit visit) {
    const auto file = FileIO::open(path, QStringLiteral("r"));
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(file->fileno(), buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw FileError(QStringLiteral("Cannot read %1: %2")
                                .arg(path, QString::fromLocal8Bit(strerror(errno))));
        if (n == 0) return;
        visit(buffer.constData(), qsizetype(n));
    }
}

}  // namespace

TextFileFacts inspectTextFile(const QString& path) {
    TextFileFacts facts;
    char last = 0;
    readChunks(path, [&](const char* data, qsizetype size) {
        facts.size += size;
        facts.hasNul = facts.hasNul || std::memchr(data, '\0', size_t(size));
        facts.hasCarriageReturn = facts.hasCarriageReturn || std::memchr(data, '\r', size_t(size));
        last = data[size - 1];
    });
    facts.endsWithLineFeed = last == '\n';
    return facts;
}

void normaliseLineEnds(const QString& source, const QString& destination) {
    // Read completely before writing: source and destination may be the same file.
    QByteArray out;
    bool afterCarriageReturn = false;
    readChunks(source, [&](const char* data, qsizetype size) {
        out.reserve(out.size() + size);
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '\r') {
                out.append('\n');
                afterCarriageReturn = true;
                continue;
            }
            if (!(c == '\n' && afterCarriageReturn)) out.append(c);
            afterCarriageReturn = false;
        }
    });
    if (!out.isEmpty() && !out.endsWith('\n')) out.append('\n');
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
