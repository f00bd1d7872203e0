// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/flatfile.h"

#include "stelvane/tandelo/core/formats/bytewords.h"

namespace stelvane::tandelo::formats {

namespace {

// How one database lays out its records.
struct Layout {
    const char* format;
    QByteArrayView start;     // the line code that opens a record
    QByteArrayView sequence;  // the line code after which the residues come
    QByteArrayView accession, version, definition;
    qsizetype codeWidth;    // text of a line starts here
    bool continuedByBlank;  // GenBank continues a field on lines that start with blanks
};

const Layout genBank{"GenBank", "LOCUS", "ORIGIN", "ACCESSION", "VERSION", "DEFINITION", 12, true};
const Layout embl{"EMBL", "ID", "SQ", "AC", "", "DE", 5, false};

QByteArrayView codeOf(QByteArrayView line) {
    qsizetype end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    return line.first(end);
}

QByteArrayView firstWord(QByteArrayView text) {
    text = trimmed(text);
    qsizetype end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    QByteArrayView word = text.first(end);
    while (word.endsWith(';')) word.chop(1);
    return word;
}

// A residue, or a blank or digit of the layout.
bool isSequenceByte(char c) {
    const unsigned char u = uchar(c);
    const bool letter = uchar((u | 0x20) - 'a') < 26;
    return letter | (u == '*') | (u == '-') | (u == ' ') | (u == '\t') | (uchar(u - '0') < 10);
}

// Eight bytes at a time: this reads every residue of the file.
bool isSequenceLine(QByteArrayView line) {
    const auto is = [&](quint64 x, quint64 c) { return within(x, c, c); };
    qsizetype k = 0;
    for (; k + 8 <= line.size(); k += 8) {
        const quint64 w = loadWord(line.data() + k);
        const quint64 x = w & ~kHigh;
        const quint64 fine = within(x | 0x20 * kOnes, 'a', 'z') | within(x, '0', '9') | is(x, '*') |
                             is(x, '-') | is(x, ' ') | is(x, '\t');
        if ((fine & ~w) != kHigh) return false;
    }
    for (; k < line.size(); ++k)
        if (!isSequenceByte(line[k])) return false;
    return true;
}

Records read(const QByteArray& text, const QString& fileName, const Layout& layout) {
    Records records;
    LineCursor lines(text, fileName);
    bool inRecord = false, inSequence = false, accessionRead = false;
    qsizetype recordLine = 0;
    // Views into the text, which outlives the reading.
    QByteArrayView accession, version, lastCode;
    QByteArray svVersion, definition;
    QByteArray sequence;  // one array for every record, copied out at its end
    while (auto line = lines.next()) {
        if (!inRecord) {
            if (trimmed(*line).isEmpty()) continue;
            if (codeOf(*line) != layout.start)
                lines.fail(QStringLiteral("a %1 record starts with a %2 line, not %3")
                               .arg(QLatin1String(layout.format),
                                    QString::fromLatin1(layout.start.toByteArray()),
                                    shown(line->first(std::min<qsizetype>(line->size(), 20)))));
            inRecord = true;
            recordLine = lines.number();
            accession = firstWord(line->sliced(std::min(line->size(), layout.codeWidth)));
            if (layout.start == "ID") {
                // "ID   X56734; SV 1; linear; ...": the version sits in the ID line.
                const qsizetype sv = line->indexOf("; SV ");
                if (sv >= 0) {
                    svVersion = accession.toByteArray();
                    svVersion.append('.').append(firstWord(line->sliced(sv + 5)));
                    version = svVersion;
                }
            }
            continue;
        }
        if (line->startsWith("//")) {
            if (!inSequence)
                lines.fail(QStringLiteral("the record that starts at line %1 has no %2 line "
                                          "before its end")
                               .arg(recordLine)
                               .arg(QString::fromLatin1(layout.sequence.toByteArray())));
            if (sequence.isEmpty())
                lines.fail(QStringLiteral("the record %1 has no sequence").arg(shown(accession)));
            QByteArray name = (version.isEmpty() ? accession : version).toByteArray();
            if (!definition.isEmpty()) name.append(' ').append(definition);
            records.push_back({std::move(name), QByteArray(sequence.constData(), sequence.size())});
            inRecord = inSequence = accessionRead = false;
            accession = version = {};
            definition.truncate(0), sequence.truncate(0);
            continue;
        }
        if (inSequence) {
            if (!isSequenceLine(*line))
                for (const char& c : *line)
                    if (!isSequenceByte(c))
                        lines.fail(QStringLiteral("%1 is not a residue of the sequence")
                                       .arg(shown(QByteArrayView(&c, 1))));
            appendResidues(sequence, *line);
            continue;
        }
        QByteArrayView code = codeOf(*line);
        if (code.isEmpty() && layout.continuedByBlank)
            code = lastCode;
        else
            lastCode = code;
        const QByteArrayView value =
            trimmed(line->sliced(std::min(line->size(), layout.codeWidth)));
        if (code == layout.sequence)
            inSequence = true;
        else if (code == layout.definition) {
            if (!definition.isEmpty()) definition += ' ';
            definition.append(value);
        } else if (code == layout.accession && !accessionRead) {
            accession = firstWord(value);  // the start line only named the entry
            accessionRead = true;
        } else if (!layout.version.isEmpty() && code == layout.version && version.isEmpty())
            version = firstWord(value);
    }
    if (inRecord)
        lines.failAtEnd(
            QStringLiteral("the end ('//') of the record that starts at line %1").arg(recordLine));
    if (records.empty()) lines.failAtEnd(QStringLiteral("any record"));
    return records;
}

}  // namespace

Records readGenBank(const QByteArray& text, const QString& fileName) {
    return read(text, fileName, genBank);
}

Records readEmbl(const QByteArray& text, const QString& fileName) {
    return read(text, fileName, embl);
}

}  // namespace stelvane::tandelo::formats
