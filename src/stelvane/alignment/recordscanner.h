// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Where the records of a FASTA text start and end, for the writers, f2cl's
// rows and the counts: a record starts at a '>' that begins a line. In f2cl's
// mode a row ends at the next '>' wherever it is, as MAFFT's f2cl reads it
// before it writes Clustal or PHYLIP; `startsLine` tells the odd ones.
//
//   const RecordScanner records(fasta);
//   for (qsizetype at = records.first(); at < fasta.size(); at = records.end(at))
//       ...the header is [at + 1, records.lineEnd(at)), the body up to records.end(at)...
//   RecordStream driver('>', '=');   // chunk by chunk: MAFFT's driver counts both
//   qint64 n = driver.count(chunk) + driver.count(nextChunk);

#include <QByteArrayView>
#include <algorithm>
#include <cstring>
#include <vector>

namespace stelvane {

class RecordScanner {
public:
    enum class Mode { Fasta, F2cl };

    explicit RecordScanner(QByteArrayView text, Mode mode = Mode::Fasta)
        : text_(text), mode_(mode) {}

    // The first record's '>' (one that begins a line, in either mode), or the text's size.
    qsizetype first() const { return nextHeader(0); }
    // Where the record whose '>' is at `header` ends: the next record's '>',
    // or the text's size.
    qsizetype end(qsizetype header) const {
        const qsizetype body = std::min(lineEnd(header) + 1, text_.size());
        return mode_ == Mode::F2cl ? nextMark(body) : nextHeader(body);
    }
    // The next '>' from `from` on that begins a line, or the text's size. By
    // the '>' alone, which rows do not hold: a walk from line to line would
    // stop at every line of every row.
    qsizetype nextHeader(qsizetype from) const {
        for (qsizetype at = nextMark(from); at < text_.size(); at = nextMark(at + 1))
            if (startsLine(at)) return at;
        return text_.size();
    }
    // The next '>' from `from` on, or the text's size.
    qsizetype nextMark(qsizetype from) const { return nextOf('>', from); }
    // The line feed that ends the line holding `from`, or the text's size.
    qsizetype lineEnd(qsizetype from) const { return nextOf('\n', from); }
    bool startsLine(qsizetype at) const { return at == 0 || text_[at - 1] == '\n'; }
    // Every record's '>', in order, and how many there are.
    std::vector<qsizetype> headers() const;
    qsizetype count() const;

private:
    qsizetype nextOf(char c, qsizetype from) const {
        if (from >= text_.size()) return text_.size();
        const void* found = std::memchr(text_.data() + from, c, size_t(text_.size() - from));
        return found ? static_cast<const char*>(found) - text_.data() : text_.size();
    }

    QByteArrayView text_;
    Mode mode_;
};

// Records read chunk by chunk, nothing held back: a record starts at a line
// that begins with one of two header bytes. In countlen's mode a lone carriage
// return ends a line too, as MAFFT's countlen reads one.
class RecordStream {
public:
    explicit RecordStream(char header = '>', char other = '>', bool carriageReturnsEndLines = false)
        : header_(header), other_(other), carriageReturns_(carriageReturnsEndLines) {}
    // Calls header() at each record's header byte, and body(byte) for each byte
    // of a record's lines after its header line but their ends.
    template <class Header, class Body>
    void feed(QByteArrayView bytes, Header header, Body body) {
        // In locals, which the bytes read as char cannot alias: this reads every byte.
        const char returns = carriageReturns_ ? '\r' : '\n';
        bool lineStart = lineStart_, inHeader = inHeader_, inRecord = inRecord_;
        for (const char c : bytes) {
            if (c == '\n' || c == returns) {
                lineStart = true;
                inHeader = false;
                continue;
            }
            if (lineStart && (c == header_ || c == other_)) {
                inHeader = inRecord = true;
                header();
            } else if (!inHeader && inRecord) {
                body(c);
            }
            lineStart = false;
        }
        lineStart_ = lineStart, inHeader_ = inHeader, inRecord_ = inRecord;
    }
    // The records that start in the next bytes, for a stream that is only counted.
    qint64 count(QByteArrayView bytes) {
        return carriageReturns_ ? countIn<true>(bytes) : countIn<false>(bytes);
    }

private:
    // The mode a constant: the driver's count reads every byte of the input.
    template <bool CarriageReturns>
    qint64 countIn(QByteArrayView bytes) {
        const char header = header_, other = other_;
        qint64 records = 0;
        bool lineStart = lineStart_;
        for (const char c : bytes) {
            if (lineStart && (c == header || c == other)) ++records;
            lineStart = c == '\n' || (CarriageReturns && c == '\r');
        }
        lineStart_ = lineStart;
        return records;
    }

    char header_, other_;
    bool carriageReturns_;
    bool lineStart_ = true, inHeader_ = false, inRecord_ = false;
};

}  // namespace stelvane
