// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Where the records of a FASTA text start and end, for the model, the
// writers, f2cl's rows and the counts: a record starts at a '>' that begins a
// line. In f2cl's mode a row ends at the next '>' wherever it is, as MAFFT's
// f2cl reads it before it writes Clustal or PHYLIP; `startsLine` tells the odd ones.
//
//   const RecordScanner records(fasta);
//   for (qsizetype at = records.first(); at < fasta.size(); at = records.end(at))
//       ...the header is [at + 1, records.lineEnd(at)), the body up to records.end(at)...
//   RecordStream driver('>', '=');   // chunk by chunk: MAFFT's driver counts both
//   qint64 n = driver.count(chunk) + driver.count(nextChunk);
//   RecordStream model;                      // whole lines, for the model's reader
//   model.lines(chunk, each);  ...  model.finishLines(each);

#include "stelvane/common/bytevectors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstring>
#include <utility>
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

// Records read chunk by chunk: a record starts at a line that begins with one
// of two header bytes. feed() and count() hold nothing back; in countlen's
// mode a lone carriage return ends a line too, as MAFFT's countlen reads one.
// In the model's mode, lines(), whole lines are given, a line that the chunk
// cuts held until the rest comes; a line feed alone ends a line, and a
// carriage return before it is not part of the line.
class RecordStream {
public:
    struct Line {
        enum class Kind { Header, Record, BeforeRecords };
        // Without its line end; a header's without its header byte.
        QByteArrayView text;
        Kind kind;
        // A record's line with no byte up to ' ' (blank, tab, control): all cells.
        bool plain;
    };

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
    // Calls each(const Line&) for every line that ends in the bytes.
    template <class Each>
    void lines(QByteArrayView bytes, Each each) {
        // In locals, which the cells that `each` writes cannot alias.
        const char header = header_, other = other_;
        const char* data = bytes.data();
        const char* const end = data + bytes.size();
        while (data < end) {
            const bool whole = partial_.isEmpty();
            // Most lines are a row's cells: one look finds both their end and
            // that they are nothing but cells, without a second at each byte.
            if (whole && inRecord_ && *data != header && *data != other) {
                const QByteArrayView rest(data, end);
                const qsizetype low = firstOf(rest, 0, [](Bytes u) { return Bytes(u <= ' '); });
                // A line feed, or a carriage return and one, ends the line at `low`.
                const qsizetype ends = low >= rest.size()                    ? 0
                                       : data[low] == '\n'                   ? 1
                                       : rest.sliced(low).startsWith("\r\n") ? 2
                                                                             : 0;
                if (ends) {
                    each(Line{rest.first(low), Line::Kind::Record, true});
                    data += low + ends;
                    continue;
                }
            }
            const auto* newline =
                static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
            if (!newline) {
                partial_.append(data, end - data);
                return;
            }
            if (whole) {
                give(QByteArrayView(data, newline), each);
            } else {
                partial_.append(data, newline - data);
                give(partial_, each);
                partial_.clear();
            }
            data = newline + 1;
        }
    }
    // The last line, when no line feed ended it.
    template <class Each>
    void finishLines(Each each) {
        if (!partial_.isEmpty()) give(std::exchange(partial_, {}), each);
    }
    // The bytes of a line held back.
    qsizetype pending() const { return partial_.size(); }
    // The records that start in the next bytes, for a stream that is only counted.
    qint64 count(QByteArrayView bytes) {
        return carriageReturns_ ? countIn<true>(bytes) : countIn<false>(bytes);
    }

private:
    template <class Each>
    void give(QByteArrayView text, Each each) {
        if (text.endsWith('\r')) text.chop(1);
        if (!text.isEmpty() && (text.front() == header_ || text.front() == other_)) {
            inRecord_ = true;
            each(Line{text.sliced(1), Line::Kind::Header, false});
        } else if (inRecord_) {
            // Byte by byte: few lines come here, and a second vector loop
            // would cost the one above its inlining.
            const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
                return static_cast<unsigned char>(c) <= ' ';
            });
            each(Line{text, Line::Kind::Record, plain});
        } else {
            each(Line{text, Line::Kind::BeforeRecords, false});
        }
    }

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
    QByteArray partial_;
};

}  // namespace stelvane
