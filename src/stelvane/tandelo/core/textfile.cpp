#include "stelvane/tandelo/core/textfile.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"

#include <fcntl.h>
#include <QFileInfo>
#include <cstring>

namespace stelvane::tandelo {

namespace {

// Reads the file chunk by chunk; FileError on any failure, a directory included.
template <class Visit>
void readChunks(const QString& path, Visit visit) {
    const UniqueFd file = openPath(path, O_RDONLY);
    readEach(file.get(), path, [&](const char* data, qsizetype size) {
        visit(data, size);
        return true;
    });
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
