// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/blockalignment.h"

#include "stelvane/common/bytevectors.h"
#include "stelvane/tandelo/core/formats/rowindex.h"

#include <QSet>

namespace stelvane::tandelo::formats {

namespace {

enum class Line { Skip, Row, Nameless, End };

// After the '//' that ends an alignment: nothing but blank lines, or the
// file holds several, which are refused with their number.
void refuseMoreAlignments(LineCursor& lines, const char* format) {
    qsizetype more = 0, secondLine = 0;
    bool open = false;  // an alignment started after the last '//'
    while (const auto line = lines.next()) {
        const QByteArrayView content = trimmed(*line);
        if (content.isEmpty()) continue;
        if (!open) ++more, open = true;
        if (secondLine == 0) secondLine = lines.number();
        if (content.startsWith("//")) open = false;
    }
    if (more == 0) return;
    lines.failAt(secondLine,
                 QStringLiteral("after the first alignment's '//' another starts: the file holds "
                                "%1 %2 alignments, and Tandelo reads one at a time. Split the "
                                "file after each '//' line.")
                     .arg(more + 1)
                     .arg(QLatin1String(format)));
}

struct BlockFormat {
    const char* name;
    bool (*isHeader)(QByteArrayView line);
    bool needsEnd;    // '//' closes the alignment
    bool byPosition;  // a row's place in its block tells rows of one name apart
};

// Past the blank lines and the header line, where there is one: a file
// without it starts with its rows.
void skipHeader(LineCursor& lines, bool (*isHeader)(QByteArrayView)) {
    while (true) {
        const qsizetype start = lines.position();
        const qsizetype number = lines.number();
        const auto line = lines.next();
        if (!line) return;
        if (trimmed(*line).isEmpty()) continue;
        if (isHeader(*line)) return;
        lines.seek(start);
        lines.skip(start, number - lines.number());
        return;
    }
}

// Gathers the rows; `classify` says what each line is. Every row counts the
// same number of columns at the end, or the line of the short one is named.
template <class Classify>
Records readBlocks(const QByteArray& text, const QString& fileName, const BlockFormat& format,
                   bool ungap, Classify classify) {
    Records records;
    std::vector<qsizetype> lastLine;
    RowIndex index;
    LineCursor lines(text, fileName);
    skipHeader(lines, format.isHeader);
    bool ended = false, reserved = false;
    qsizetype firstStart = -1;         // where the first row starts
    qsizetype block = 0, inBlock = 0;  // the block, and the rows read of it
    QSet<QByteArray> repeated;         // names of several rows in the first block
    while (auto line = lines.next()) {
        const Line kind = classify(*line);
        if (kind == Line::End) {
            ended = true;
            break;
        }
        if (kind == Line::Skip) {
            if (inBlock > 0) ++block, inBlock = 0;
            continue;
        }
        const QByteArrayView content = trimmed(*line);
        const qsizetype nameEnd = kind == Line::Nameless ? 0 : firstOf(content, 0, blanksOf);
        const QByteArrayView name = content.first(nameEnd),
                             rest = content.sliced(firstOf(content, nameEnd, nonBlanksOf));
        if (rest.isEmpty())
            lines.fail(QStringLiteral("the %1 row %2 has a name but no residues")
                           .arg(QLatin1String(format.name), shown(name)));
        qsizetype at = index.find(name);
        if (format.byPosition && block == 0 && at >= 0) {
            repeated.insert(name.toByteArray());
            at = -1;  // a row of its own
        } else if (format.byPosition && !repeated.isEmpty()) {
            if (inBlock < qsizetype(records.size()) && records[size_t(inBlock)].name == name)
                at = inBlock;
            else if (repeated.contains(name.toByteArray()))
                lines.fail(QStringLiteral("the name %1 belongs to several rows, and this block "
                                          "does not list its rows in the first block's order, "
                                          "so the row it continues is unknown")
                               .arg(shown(name)));
        }
        ++inBlock;
        const qsizetype start = line->data() - text.constData();
        if (at < 0) {
            at = index.add(name);
            records.push_back({name.toByteArray(), {}});
            lastLine.push_back(0);
            if (firstStart < 0) firstStart = start;
        } else if (!reserved) {
            // The second block starts: every row has room made for as many
            // blocks as the file has bytes for (and never more than its share
            // of them), so that none grows by copies.
            reserved = true;
            const qsizetype blocks =
                (text.size() - firstStart) / std::max<qsizetype>(1, start - firstStart) + 1;
            const qsizetype share = text.size() / qsizetype(records.size());
            for (Record& record : records)
                record.sequence.reserve(
                    std::min(record.sequence.size() * blocks, record.sequence.size() + share));
        }
        if (size_t(at + kRowsAhead) < records.size())
            prefetchEnd(records[size_t(at + kRowsAhead)].sequence);
        appendResidues(records[size_t(at)], rest, ungap);
        lastLine[size_t(at)] = lines.number();
    }
    if (format.needsEnd && !ended) lines.failAtEnd(QStringLiteral("the closing '//' line"));
    if (ended) refuseMoreAlignments(lines, format.name);
    if (records.empty()) lines.failAtEnd(QStringLiteral("any sequence row"));
    for (size_t i = 1; i < records.size(); ++i)
        if (records[i].columns != records[0].columns)
            lines.failAt(lastLine[i],
                         QStringLiteral("the rows of %1 hold %2 columns, those of %3 hold %4")
                             .arg(shown(records[i].name))
                             .arg(records[i].columns)
                             .arg(shown(records[0].name))
                             .arg(records[0].columns));
    return records;
}

}  // namespace

bool isClustalHeader(QByteArrayView line) {
    if (line.startsWith("CLUSTAL")) return true;
    // MUSCLE 3, ProbCons and MSAProbs: "NAME (VERSION) multiple sequence alignment";
    // Kalign: "Kalign (2.0) alignment in ClustalW format".
    const QByteArrayView content = trimmed(line);
    return content.endsWith("multiple sequence alignment") || content.endsWith("ClustalW format");
}

bool isStockholmHeader(QByteArrayView line) {
    return line.startsWith("# STOCKHOLM");
}

Records readClustal(const QByteArray& text, const QString& fileName, bool ungap) {
    static constexpr BlockFormat kClustal{"Clustal", isClustalHeader, false, true};
    return readBlocks(text, fileName, kClustal, ungap, [](QByteArrayView line) {
        if (line.isEmpty()) return Line::Skip;
        if (line[0] != ' ' && line[0] != '\t') return Line::Row;
        // Blanks then marks alone are the conservation row under a block; blanks
        // then residues are a row without a name, as MAFFT writes one.
        for (const char c : line)
            if (c != ' ' && c != '\t' && c != '*' && c != ':' && c != '.') return Line::Nameless;
        return Line::Skip;
    });
}

Records readStockholm(const QByteArray& text, const QString& fileName, bool ungap) {
    static constexpr BlockFormat kStockholm{"Stockholm", isStockholmHeader, true, false};
    return readBlocks(text, fileName, kStockholm, ungap, [](QByteArrayView line) {
        const QByteArrayView content = trimmed(line);
        if (content.startsWith("//")) return Line::End;
        return content.isEmpty() || content.startsWith('#') ? Line::Skip : Line::Row;
    });
}

void writeStockholm(const AlignedRows& alignment, ChunkWriter& out) {
    out.append("# STOCKHOLM 1.0\n\n");
    writeNamedRows(alignment, out);
    out.append("//\n");
}

}  // namespace stelvane::tandelo::formats
