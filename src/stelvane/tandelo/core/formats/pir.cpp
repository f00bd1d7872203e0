// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/pir.h"

namespace stelvane::tandelo::formats {

// Recognises PIR headers and reads the records under them, one line ahead: the line that ends one
// record's sequence is the header the next turn of the loop checks. isPirHeader also serves
// callers that must tell PIR from FASTA. A record is accepted only with a description line, a
// closing '*' and some sequence; anything else throws ValueError.
bool isPirHeader(QByteArrayView line) {
    // The length comes first, as it guards the indexing; the shortest header is ">P1;" and one
    // more character.
    if (line.size() < 5 || line[0] != '>' || line[3] != ';') return false;
    const QByteArrayView code = line.sliced(1, 2);
    for (const char* known : {"P1", "F1", "DL", "DC", "RL", "RC", "N1", "N3", "XX"})
        if (code == QByteArrayView(known)) return true;
    return false;
}

// A text with nothing but blank lines gives no records and no error.
Records readPir(const QByteArray& text, const QString& fileName, bool ungap) {
    Records records;
    LineCursor lines(text, fileName);
    std::optional<QByteArrayView> line = lines.next();
    while (line && trimmed(*line).isEmpty()) line = lines.next();
    while (line) {
        if (!isPirHeader(*line))
            lines.fail(QStringLiteral("a PIR record starts with '>', a two-letter type such as "
                                      "P1, ';' and its name, not %1")
                           .arg(shown(line->first(std::min<qsizetype>(line->size(), 20)))));
        Record& record = records.emplace_back();
        record.name = trimmed(line->sliced(4)).toByteArray();
        // Kept for the errors below, when the cursor is already past the record.
        const qsizetype start = lines.number();
        // Taken whatever it holds: an empty description still needs its line, or the first line of
        // residues would be lost to it.
        const auto description = lines.next();
        if (!description)
            lines.failAtEnd(QStringLiteral("the description line of the record that starts at "
                                           "line %1")
                                .arg(start));
        if (!trimmed(*description).isEmpty()) record.name.append(' ').append(trimmed(*description));
        bool ended = false;
        while ((line = lines.next()) && !line->startsWith('>')) {
            if (ended && !trimmed(*line).isEmpty())
                lines.fail(QStringLiteral("the record %1 goes on after the '*' that ends it")
                               .arg(shown(record.name)));
            QByteArrayView residues = trimmed(*line);
            // The '*' may also stand on a line of its own, which then adds no residues.
            if (residues.endsWith('*')) residues.chop(1), ended = true;
            appendResidues(record, residues, ungap);
        }
        if (!ended)
            lines.failAt(start, QStringLiteral("the record %1 has no '*' after its sequence: is "
                                               "the file cut short?")
                                    .arg(shown(record.name)));
        // With `ungap` a record of gaps alone is empty too, and is refused.
        if (record.sequence.isEmpty())
            lines.failAt(start,
                         QStringLiteral("the record %1 has no sequence").arg(shown(record.name)));
    }
    return records;
}

}  // namespace stelvane::tandelo::formats
