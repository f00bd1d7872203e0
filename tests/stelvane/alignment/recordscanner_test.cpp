// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Where FASTA records are: as the model, the writers and counts take them, and as f2cl does.
#include "stelvane/alignment/recordscanner.h"

#include <gtest/gtest.h>
#include <QByteArray>

using namespace stelvane;

namespace {

using Spans = std::vector<std::pair<qsizetype, qsizetype>>;  // each record's '>' and end

Spans recordSpans(const QByteArray& text, RecordScanner::Mode mode) {
    const RecordScanner scanner(text, mode);
    Spans found;
    for (qsizetype at = scanner.first(); at < text.size(); at = scanner.end(at))
        found.emplace_back(at, scanner.end(at));
    return found;
}

struct ScanCase {
    const char* name;
    QByteArray text;
    Spans fasta, f2cl;
};

TEST(RecordScanner, RecordsStartAtAHeaderThatBeginsALine) {
    const ScanCase cases[] = {
        {"none", "ACGT\nAC\n", {}, {}},
        {"empty", "", {}, {}},
        {"text before the first", "x>a\n>b\nAC\n", {{4, 10}}, {{4, 10}}},
        {"two", ">a\nAC\n>b\nGT\n", {{0, 6}, {6, 12}}, {{0, 6}, {6, 12}}},
        // f2cl ends a row at any '>', where the writers keep it in the row.
        {"'>' inside a row", ">a\nA>C\n>b\nG\n", {{0, 7}, {7, 12}}, {{0, 4}, {4, 7}, {7, 12}}},
        {"'>' in a header", ">a>b\nAC\n", {{0, 8}}, {{0, 8}}},
        {"no line feed at the end", ">a\nAC\n>b", {{0, 6}, {6, 8}}, {{0, 6}, {6, 8}}},
        {"a bare header", ">", {{0, 1}}, {{0, 1}}},
        {"a carriage return is no line end", ">a\r>b\nA\n", {{0, 8}}, {{0, 8}}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordSpans(c.text, RecordScanner::Mode::Fasta), c.fasta);
        EXPECT_EQ(recordSpans(c.text, RecordScanner::Mode::F2cl), c.f2cl);
        const RecordScanner scanner(c.text);
        EXPECT_EQ(scanner.count(), qsizetype(c.fasta.size()));
        std::vector<qsizetype> starts;
        for (const auto& span : c.fasta) starts.push_back(span.first);
        EXPECT_EQ(scanner.headers(), starts);
    }
}

// Headers and the bytes of the records' other lines, wherever the chunks end.
TEST(RecordStream, ReadsTheSameWhereverTheChunksEnd) {
    const QByteArray text = "x\n>a\nAC>\n=b\nG\r>c\n\n>\rT\n";
    struct Rules {
        RecordStream stream;
        qint64 records;
        QByteArray bodies;
    };
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        Rules rules[] = {{RecordStream(), 2, "AC>=bG\r>c"},
                         {RecordStream('>', '='), 3, "AC>G\r>c"},
                         {RecordStream('>', '>', true), 3, "AC>=bGT"}};
        for (Rules& r : rules) {
            RecordStream counted = r.stream;
            qint64 records = 0, count = 0;
            QByteArray bodies;
            for (const QByteArrayView part :
                 {QByteArrayView(text).first(cut), QByteArrayView(text).sliced(cut)}) {
                r.stream.feed(
                    part, [&] { ++records; }, [&](char c) { bodies += c; });
                count += counted.count(part);
            }
            EXPECT_EQ(records, r.records);
            EXPECT_EQ(count, r.records);
            EXPECT_EQ(bodies, r.bodies);
        }
    }
}

// The model's lines: whole wherever the chunks end, a carriage return before a
// line feed dropped, and the lines of cells alone marked plain.
TEST(RecordStream, GivesWholeLinesWhereverTheChunksEnd) {
    const QByteArray text = "x\n>a b\r\nAC\r\nA C\n>\rT\n\nA\rC\n>c\nG";
    // '-' before the records, '>' a header, '+' a plain line of a record, '.' another.
    const QByteArray expected = "-x|>a b|+AC|.A C|>\rT|+|.A\rC|>c|+G|";
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        RecordStream stream;
        QByteArray lines;
        const auto each = [&](const RecordStream::Line& line) {
            using Kind = RecordStream::Line::Kind;
            lines += line.kind == Kind::Header          ? '>'
                     : line.kind == Kind::BeforeRecords ? '-'
                     : line.plain                       ? '+'
                                                        : '.';
            lines += line.text.toByteArray() + '|';
        };
        stream.lines(QByteArrayView(text).first(cut), each);
        stream.lines(QByteArrayView(text).sliced(cut), each);
        stream.finishLines(each);
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(stream.pending(), 0);
    }
}

}  // namespace
