// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What every reader and writer shares: sequences as named records, the input
// walked line by line with its numbers, and the error that names the place.
//
//   LineCursor lines(text, "family.gb");
//   while (auto line = lines.next()) if (line->startsWith("//")) ...;
//   lines.fail("the record has no ORIGIN line");   // ValueError "family.gb, line 12: ..."

#include "stelvane/common/io/chunkwriter.h"

#include <QByteArray>
#include <QString>
#include <cstring>
#include <optional>
#include <vector>

namespace stelvane::tandelo::formats {

struct Record {
    QByteArray name;
    QByteArray sequence;
    qsizetype columns = 0;  // of an alignment's row: its residues and gaps, kept or not
};
using Records = std::vector<Record>;

class LineCursor {
public:
    // `text` has line feeds only (the run path normalises line ends first).
    LineCursor(const QByteArray& text, QString fileName);
    // The next line without its line feed, or nothing at the end.
    std::optional<QByteArrayView> next() {
        if (position_ >= text_.size()) return std::nullopt;
        const char* from = text_.constData() + position_;
        const void* found = std::memchr(from, '\n', size_t(text_.size() - position_));
        const qsizetype length =
            found ? static_cast<const char*>(found) - from : text_.size() - position_;
        position_ += length + 1;
        ++number_;
        return QByteArrayView(from, length);
    }
    // The line given last by next() (1-based), 0 before the first.
    qsizetype number() const { return number_; }
    // Where the next line starts; seek() moves there without counting lines.
    qsizetype position() const { return position_; }
    void seek(qsizetype position) { position_ = position; }
    // Moves on to `position`, `lines` lines further.
    void skip(qsizetype position, qsizetype lines) { position_ = position, number_ += lines; }
    const QString& fileName() const { return fileName_; }
    // ValueError "<file>, line N: <what>".
    [[noreturn]] void fail(const QString& what) const { failAt(number_, what); }
    [[noreturn]] void failAt(qsizetype line, const QString& what) const;
    // ValueError "<file> ends at line <its last> before <what>" for a truncated file.
    [[noreturn]] void failAtEnd(const QString& what) const;

private:
    const QByteArray& text_;
    QString fileName_;
    qsizetype position_ = 0;
    qsizetype number_ = 0;
};

// The words of a line separated by blanks and tabs.
std::vector<QByteArrayView> words(QByteArrayView line);
// Inline: readers trim every line.
inline QByteArrayView trimmed(QByteArrayView text) {
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.sliced(start, end - start);
}
// The characters of `text` that are not blanks, tabs or digits, to the row's
// sequence and columns; the gaps ('-', '.', '~') counted but left out when
// `ungap`: a row read for MAFFT is then a small part of the file.
void appendResidues(Record& row, QByteArrayView text, bool ungap);
// Asks ahead for the memory where `row` grows: readers of interleaved blocks
// add to each row in turn, every one far from the last.
inline void prefetchEnd(QByteArray& row) {
    __builtin_prefetch(row.data_ptr().d_ptr());
    __builtin_prefetch(row.constData() + row.size(), 1);
}
// How many rows ahead readers of interleaved blocks ask.
constexpr qsizetype kRowsAhead = 16;
// FASTA with sequences wrapped at 60 columns; with `ungap`, without the gaps of an
// aligned input ('-', '.', '~'), as MAFFT removes '-'.
QByteArray fastaOf(const Records& records, bool ungap);
void writeFasta(const Records& records, bool ungap, ChunkWriter& out);
// One record of it: '>', the name, the residues 60 to a line.
void writeFastaRecord(QByteArrayView name, QByteArrayView residues, ChunkWriter& out);
// Where each record's header line starts ('>' at a line start), in order.
std::vector<qsizetype> fastaHeaders(const QByteArray& fasta);
// The records of a FASTA text with their names alone: the header line after '>'.
Records fastaNames(const QByteArray& fasta);
// "'name'" for messages.
QString shown(QByteArrayView name);

}  // namespace stelvane::tandelo::formats
