// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/records.h"

#include "stelvane/common/errors.h"
#include "stelvane/tandelo/core/formats/bytewords.h"

#include <QFileInfo>
#include <bit>
#include <cstring>

namespace stelvane::tandelo::formats {

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr qsizetype kFastaWidth = 60;
}  // namespace

LineCursor::LineCursor(const QByteArray& text, QString fileName)
    : text_(text), fileName_(std::move(fileName)) {}

std::optional<QByteArrayView> LineCursor::next() {
    if (position_ >= text_.size()) return std::nullopt;
    const void* found =
        std::memchr(text_.constData() + position_, '\n', size_t(text_.size() - position_));
    const qsizetype end =
        found ? static_cast<const char*>(found) - text_.constData() : text_.size();
    const QByteArrayView line(text_.constData() + position_, end - position_);
    position_ = end + 1;
    ++number_;
    return line;
}

void LineCursor::failAt(qsizetype line, const QString& what) const {
    throw ValueError(
        QStringLiteral("%1, line %2: %3").arg(QFileInfo(fileName_).fileName()).arg(line).arg(what));
}

void LineCursor::failAtEnd(const QString& what) const {
    throw ValueError(QStringLiteral("%1 ends at line %2 before %3: the file looks truncated.")
                         .arg(QFileInfo(fileName_).fileName())
                         .arg(text_.count('\n') + (text_.endsWith('\n') ? 0 : 1))
                         .arg(what));
}

std::vector<QByteArrayView> words(QByteArrayView line) {
    std::vector<QByteArrayView> found;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const qsizetype start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) found.push_back(line.sliced(start, i - start));
    }
    return found;
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.sliced(start, end - start);
}

namespace {
// The bytes at the start of `text` that `keep` accepts, in whole blocks of 64:
// readers call this for every residue of a file, and most pieces keep every
// byte. Each block is looked at without branches (so that the compiler
// vectorises it); the first with a byte to drop ends the count.
template <class Keep>
qsizetype keptBlocks(QByteArrayView text, Keep keep) {
    constexpr qsizetype kBlock = 64;
    const char* data = text.data();
    const qsizetype size = text.size();
    qsizetype k = 0;
    for (; k + kBlock <= size; k += kBlock) {
        unsigned char dropped = 0;
        for (qsizetype j = 0; j < kBlock; ++j) dropped |= uchar(!keep(data[k + j]));
        if (dropped) return k;
    }
    unsigned char dropped = 0;
    for (qsizetype j = k; j < size; ++j) dropped |= uchar(!keep(data[j]));
    return dropped ? k : size;
}

bool isResidue(char c) {
    return !isBlank(c) && !(c >= '0' && c <= '9');
}

// 0x80 in each of the eight bytes that is a blank, a tab or a digit; the same
// in either byte order.
quint64 skippedBytes(quint64 w) {
    const quint64 digitRow = zeroBytes((w & (0xf0 * kOnes)) ^ (0x30 * kOnes));
    const quint64 lowAtMost9 = ~(((w & (0x0f * kOnes)) + 6 * kOnes) << 3) & kHigh;
    return zeroBytes(w ^ (' ' * kOnes)) | zeroBytes(w ^ ('\t' * kOnes)) | (digitRow & lowAtMost9);
}
// Makes room for `room` more bytes at the end of `out`, copies the first
// `whole` bytes of `data` there, and returns where the rest goes; the caller
// truncates to what it wrote. Capacity at least doubles, so that a row built
// piece by piece is not moved for every piece.
char* extend(QByteArray& out, qsizetype room, const char* data, qsizetype whole) {
    const qsizetype before = out.size();
    if (out.capacity() < before + room) out.reserve(std::max(before + room, 2 * out.capacity()));
    out.resize(before + room);
    char* at = out.data() + before;
    if (whole > 0) std::memcpy(at, data, size_t(whole));  // QByteArray::append allows for
    return at + whole;                                    // inserting itself: slower
}

// Appends the bytes of `text` that `keep` accepts; the blocks before the first
// byte to drop are copied whole.
template <class Keep>
void appendKept(QByteArray& out, QByteArrayView text, Keep keep) {
    const char* data = text.data();
    const qsizetype size = text.size(), whole = keptBlocks(text, keep);
    char* at = extend(out, size, data, whole);
    for (qsizetype k = whole; k < size; ++k) {
        *at = data[k];
        at += keep(data[k]);
    }
    out.truncate(at - out.constData());
}

bool isNoGap(char c) {
    return c != '-' && c != '.' && c != '~';
}
}  // namespace

void appendResidues(QByteArray& sequence, QByteArrayView text) {
    // After the blocks with every byte kept: a bit for each of 64 bytes, then
    // the runs between the blanks and digits copied whole. Residues come in
    // runs (groups of ten), and runs of one layout take the same branches
    // line after line.
    constexpr qsizetype kChunk = 64, kWord = 8, kCopy = 16;
    const qsizetype size = text.size(), whole = keptBlocks(text, isResidue);
    const char* data = text.data();
    // Room for the fixed moves only where they are made: a row reserved at
    // its length must not grow for its last piece.
    char* at = extend(sequence, size + (whole < size ? kCopy : 0), data, whole);
    for (qsizetype base = whole; base < size; base += kChunk) {
        const qsizetype n = std::min(kChunk, size - base);
        quint64 keep = 0;
        qsizetype k = 0;
        for (; k + kWord <= n; k += kWord) {
            const quint64 kept = ~skippedBytes(loadWord(data + base + k)) & kHigh;
            keep |= ((kept >> 7) * 0x0102040810204080ull) >> 56 << k;
        }
        for (; k < n; ++k) {
            const char c = data[base + k];
            keep |= quint64(isResidue(c)) << k;
        }
        while (keep) {
            const int start = std::countr_zero(keep);
            const int run = std::countr_one(keep >> start);
            const char* from = data + base + start;
            if (run <= kCopy && size - (base + start) >= kCopy)
                std::memcpy(at, from, kCopy);  // one fixed move; the room allows for it
            else
                std::memcpy(at, from, size_t(run));
            at += run;
            keep = start + run >= kChunk ? 0 : keep & (~quint64(0) << (start + run));
        }
    }
    sequence.truncate(at - sequence.constData());
}

void writeFasta(const Records& records, bool ungap, ChunkWriter& out) {
    QByteArray scratch;  // one array for every record's residues without gaps
    for (const Record& record : records) {
        QByteArrayView residues = record.sequence;
        if (ungap) {
            scratch.truncate(0);
            appendKept(scratch, residues, isNoGap);
            residues = scratch;
        }
        out.append('>');
        out.append(record.name);
        out.append('\n');
        for (qsizetype i = 0; i < residues.size(); i += kFastaWidth) {
            const qsizetype n = std::min(kFastaWidth, residues.size() - i);
            char* at = out.claim(n + 1);
            std::memcpy(at, residues.data() + i, size_t(n));
            at[n] = '\n';
        }
    }
}

QByteArray fastaOf(const Records& records, bool ungap) {
    return gathered([&](ChunkWriter& out) { writeFasta(records, ungap, out); });
}

std::vector<qsizetype> fastaHeaders(const QByteArray& fasta) {
    std::vector<qsizetype> found;
    const char* text = fasta.constData();
    const qsizetype size = fasta.size();
    for (qsizetype at = 0; at < size;) {
        if (text[at] == '>') found.push_back(at);
        const void* end = std::memchr(text + at, '\n', size_t(size - at));
        at = end ? static_cast<const char*>(end) - text + 1 : size;
    }
    return found;
}

Records fastaNames(const QByteArray& fasta) {
    Records records;
    LineCursor lines(fasta, {});
    for (const qsizetype at : fastaHeaders(fasta)) {
        lines.seek(at);
        records.push_back({lines.next()->sliced(1).toByteArray(), {}});
    }
    return records;
}

QString shown(QByteArrayView name) {
    return quoted(QString::fromUtf8(name));
}

}  // namespace stelvane::tandelo::formats
