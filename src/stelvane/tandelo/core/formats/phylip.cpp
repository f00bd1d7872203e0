// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/phylip.h"

#include "stelvane/common/errors.h"

namespace stelvane::tandelo::formats {

namespace {

// Reads PHYLIP by trial and writes its relaxed form. readPhylip checks the two counts on the first
// line, then has readAs go over the text under up to four layouts, each with a fresh LineCursor,
// and returns the first reading that fits the counts. A ValueError from a reading means no more
// than that the next layout is tried. Once all four have failed, refuseSeveralDataSets looks for a
// second header; if there is none, the error of the reading that got furthest is thrown.
constexpr qsizetype kStrictName = 10;

struct Header {
    qsizetype taxa = 0, columns = 0;
};

// One reading of the rows; ValueError where it stops making sense.
Records readAs(LineCursor& lines, const Header& header, qsizetype textSize, bool strict,
               bool interleaved, bool ungap) {
    lines.next();
    Records records;
    qsizetype reserved = 0;
    auto nextRow = [&]() -> QByteArrayView {
        while (auto line = lines.next())
            if (!trimmed(*line).isEmpty()) return *line;
        lines.failAtEnd(QStringLiteral("all %1 taxa have their %2 columns")
                            .arg(header.taxa)
                            .arg(header.columns));
    };
    auto named = [&](QByteArrayView line) {
        Record record;
        // Never more, or it is refused; and all rows' room within the file, as
        // every column is a byte of it: a wrong count asks for no more.
        if (!ungap && header.columns <= textSize - reserved) {
            // Comparing with what is left of textSize, not adding to `reserved` first, cannot
            // overflow on a huge count. With 1000 bytes and 400 columns two rows reserve; the
            // third, 400 against 200, does not.
            record.sequence.reserve(header.columns);
            reserved += header.columns;
        }
        QByteArrayView rest;
        if (strict) {
            // "Homo sapieACGT" gives the name "Homo sapie" and 4 columns here, but "Homo" and 9
            // columns in the relaxed reading: the declared count tells them apart. The minimum
            // keeps a line shorter than the name field in range.
            record.name = trimmed(line.first(std::min(line.size(), kStrictName))).toByteArray();
            rest = line.sliced(std::min(line.size(), kStrictName));
        } else {
            const QByteArrayView content = trimmed(line);
            // nextRow gives no blank line, so there is a first word, and it starts where `content`
            // does.
            const auto first = words(content).front();
            record.name = first.toByteArray();
            rest = content.sliced(first.size());
        }
        appendResidues(record, rest, ungap);
        return record;
    };
    auto check = [&](const Record& record) {
        if (record.columns > header.columns)
            lines.fail(QStringLiteral("the taxon %1 has more than the %2 columns the first line "
                                      "declares")
                           .arg(shown(record.name))
                           .arg(header.columns));
    };
    for (qsizetype taxon = 0; taxon < header.taxa; ++taxon) {
        records.push_back(named(nextRow()));
        check(records.back());
        // A sequential row has no end mark: it takes lines until its columns are full, and the
        // line after that must be the next taxon's.
        while (!interleaved && records.back().columns < header.columns) {
            appendResidues(records.back(), nextRow(), ungap);
            check(records.back());
        }
    }
    // Later blocks carry no names, so lines go to the rows by position. The last row decides when
    // to stop; the loop below catches a row that came out shorter.
    while (interleaved && records.back().columns < header.columns)
        for (size_t r = 0; r < records.size(); ++r) {
            if (r + kRowsAhead < records.size()) prefetchEnd(records[r + kRowsAhead].sequence);
            appendResidues(records[r], nextRow(), ungap);
            check(records[r]);
        }
    for (const Record& record : records)
        if (record.columns != header.columns)
            lines.fail(QStringLiteral("the taxon %1 has %2 columns, not the %3 the first line "
                                      "declares")
                           .arg(shown(record.name))
                           .arg(record.columns)
                           .arg(header.columns));
    // Leftover text means a wrong layout as often as a bad file; refusing it lets the next reading
    // have its turn.
    while (auto line = lines.next())
        if (!trimmed(*line).isEmpty())
            lines.fail(
                QStringLiteral("text after the %1 taxa the first line declares").arg(header.taxa));
    return records;
}

// A file of several data sets (bootstrap replicates, say) fails every
// reading; said as what it is rather than as the reading's error.
void refuseSeveralDataSets(const QByteArray& text, const QString& fileName) {
    LineCursor lines(text, fileName);
    qsizetype sets = 0, second = 0;
    while (const auto line = lines.next()) {
        const auto found = words(*line);
        bool ok[2] = {false, false};
        if (found.size() == 2) {
            (void)found[0].toLongLong(&ok[0]);
            (void)found[1].toLongLong(&ok[1]);
        }
        // The count goes up only for a line of exactly two integers, the file's first line
        // included, and `second` is set once, at the second such line.
        if (ok[0] && ok[1] && ++sets == 2) second = lines.number();
    }
    if (sets > 1)
        lines.failAt(second, QStringLiteral("a second data set starts here: the file holds %1, "
                                            "each with its numbers of taxa and columns, and "
                                            "Tandelo reads one. Keep one data set per file.")
                                 .arg(sets));
}

}  // namespace

Records readPhylip(const QByteArray& text, const QString& fileName, bool ungap) {
    LineCursor lines(text, fileName);
    const auto first = words(lines.next().value_or(QByteArrayView()));
    Header header;
    bool ok[2] = {false, false};
    if (first.size() >= 2) {
        // Words after the second are ignored. Both counts must be positive: readAs calls
        // records.back(), which needs a taxon.
        header.taxa = first[0].toLongLong(&ok[0]);
        header.columns = first[1].toLongLong(&ok[1]);
    }
    if (!ok[0] || !ok[1] || header.taxa <= 0 || header.columns <= 0)
        lines.fail(QStringLiteral("a PHYLIP file starts with the numbers of taxa and columns"));
    // The reading that goes furthest explains best what is wrong with the file.
    std::optional<ValueError> furthest;
    qsizetype furthestLine = -1;
    // Two taxa of 8 columns in blocks "a ACGT", "b ACGT", "ACGT", "ACGT": the sequential relaxed
    // reading adds "b ACGT" to a, reaches 9 columns and fails; the interleaved relaxed one gives
    // each row 4 + 4.
    for (const bool interleaved : {false, true})
        for (const bool strict : {false, true}) {
            LineCursor reading(text, fileName);
            try {
                return readAs(reading, header, text.size(), strict, interleaved, ungap);
            } catch (const ValueError& error) {
                if (reading.number() > furthestLine)
                    furthest = error, furthestLine = reading.number();
            }
        }
    refuseSeveralDataSets(text, fileName);
    throw *furthest;
}

void writeRelaxedPhylip(const AlignedRows& alignment, ChunkWriter& out) {
    // The first row's length stands for all rows; an empty alignment gives "0 0" without touching
    // row 0.
    out.append(QByteArray::number(alignment.count()) + ' ' +
               QByteArray::number(alignment.count() == 0 ? 0 : alignment.row(0).residues) + '\n');
    writeNamedRows(alignment, out);
}

}  // namespace stelvane::tandelo::formats
