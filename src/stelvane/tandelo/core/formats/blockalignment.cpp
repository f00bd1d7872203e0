// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/blockalignment.h"

#include "stelvane/common/bytevectors.h"
#include "stelvane/tandelo/core/formats/rowindex.h"

namespace stelvane::tandelo::formats {

namespace {

enum class Line { Skip, Row, Nameless, End };

// Gathers the rows; `classify` says what each line is. Every row counts the
// same number of columns at the end, or the line of the short one is named.
template <class Classify>
Records readBlocks(const QByteArray& text, const QString& fileName, const char* format,
                   bool needsEnd, bool ungap, Classify classify) {
    Records records;
    std::vector<qsizetype> lastLine;
    RowIndex index;
    LineCursor lines(text, fileName);
    lines.next();  // the header line, checked by the format's recognition
    bool ended = false, reserved = false;
    qsizetype firstStart = -1;  // where the first row starts
    while (auto line = lines.next()) {
        const Line kind = classify(*line);
        if (kind == Line::End) {
            ended = true;
            break;
        }
        if (kind == Line::Skip) continue;
        const QByteArrayView content = trimmed(*line);
        const qsizetype nameEnd = kind == Line::Nameless ? 0 : firstOf(content, 0, blanksOf);
        const QByteArrayView name = content.first(nameEnd),
                             rest = content.sliced(firstOf(content, nameEnd, nonBlanksOf));
        if (rest.isEmpty())
            lines.fail(QStringLiteral("the %1 row %2 has a name but no residues")
                           .arg(QLatin1String(format), shown(name)));
        qsizetype at = index.find(name);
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
    if (needsEnd && !ended) lines.failAtEnd(QStringLiteral("the closing '//' line"));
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

Records readClustal(const QByteArray& text, const QString& fileName, bool ungap) {
    return readBlocks(text, fileName, "Clustal", false, ungap, [](QByteArrayView line) {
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
    return readBlocks(text, fileName, "Stockholm", true, ungap, [](QByteArrayView line) {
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
