// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/fastq.h"

namespace stelvane::tandelo::formats {

namespace {
// Reads FASTQ text into records of name and residues; qualities are counted against the residues
// and then dropped. One LineCursor is moved on by nested loops, in the order header, residue lines
// up to '+', quality lines. Names and one-line sequences refer to the text's bytes without a copy,
// so the text must outlive the records.
QByteArray raw(QByteArrayView bytes) {
    return QByteArray::fromRawData(bytes.data(), bytes.size());
}
}  // namespace

Records readFastq(const QByteArray& text, const QString& fileName) {
    Records records;
    LineCursor lines(text, fileName);
    while (auto line = lines.next()) {
        // Blank lines are skipped only here, between reads; this also passes over the blank
        // quality line of an empty read.
        if (trimmed(*line).isEmpty()) continue;
        if (!line->startsWith('@'))
            lines.fail(QStringLiteral("a FASTQ read starts with '@', not %1")
                           .arg(shown(line->first(std::min<qsizetype>(line->size(), 20)))));
        Record record{raw(line->sliced(1)), {}};
        // Kept now because the cursor will have moved on by the time a missing '+' is noticed.
        const qsizetype start = lines.number();
        bool plus = false;
        int residueLines = 0;
        while (auto residues = lines.next()) {
            if (residues->startsWith('+')) {
                plus = true;
                break;
            }
            if (residues->startsWith('@') && !record.sequence.isEmpty())
                lines.fail(QStringLiteral("the read %1 has no '+' line before the next read")
                               .arg(shown(record.name)));
            // Most reads have one line: referred to, not copied.
            if (residueLines == 0)
                record.sequence = raw(trimmed(*residues));
            else
                record.sequence.append(trimmed(*residues));
            // Blank lines count too; more than one line lets the qualities span lines below.
            ++residueLines;
        }
        if (!plus)
            lines.failAtEnd(
                QStringLiteral("the '+' line of the read that starts at line %1").arg(start));
        // One residue line, one quality line; over several lines, the qualities
        // end once they are as many as the residues ('@' may start a quality line).
        qsizetype qualities = 0;
        // With residues on lines of 4 and 4, quality lines are read until 8 are counted. A
        // one-line read gets one quality line even if it is short, so the next read's header is
        // not swallowed.
        for (qsizetype read = 0;
             qualities < record.sequence.size() && (residueLines > 1 || read < 1); ++read) {
            const auto quality = lines.next();
            if (!quality)
                lines.failAtEnd(
                    QStringLiteral("all the qualities of the read %1").arg(shown(record.name)));
            qualities += trimmed(*quality).size();
        }
        // Whole lines are counted, so the sum can also overshoot: 5 and 5 for 8 residues is
        // refused.
        if (qualities != record.sequence.size())
            lines.fail(QStringLiteral("the read %1 has %2 residues but %3 qualities")
                           .arg(shown(record.name))
                           .arg(record.sequence.size())
                           .arg(qualities));
        records.push_back(std::move(record));
    }
    // Empty or all-blank text is an error, not an empty list.
    if (records.empty()) lines.failAtEnd(QStringLiteral("any read"));
    return records;
}

}  // namespace stelvane::tandelo::formats
