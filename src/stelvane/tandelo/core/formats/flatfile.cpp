// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/flatfile.h"

#include <array>

namespace stelvane::tandelo::formats {

namespace {

enum class Kind : unsigned char { Wrong, Skip, Residue };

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

const std::array<Kind, 256>& kinds() {
    static const auto table = [] {
        std::array<Kind, 256> found{};
        for (int c = 0; c < 256; ++c)
            found[size_t(c)] = c == ' ' || c == '\t' || (c >= '0' && c <= '9') ? Kind::Skip
                               : std::isalpha(c) || c == '*' || c == '-'       ? Kind::Residue
                                                                               : Kind::Wrong;
        return found;
    }();
    return table;
}

// Appends the residues of a sequence line; false when it holds a byte that is
// none. Without branches per byte: this reads every residue of the file.
bool appendSequenceLine(QByteArray& sequence, QByteArrayView line) {
    const std::array<Kind, 256>& kind = kinds();
    const qsizetype before = sequence.size();
    if (sequence.capacity() < before + line.size())
        sequence.reserve(std::max(before + line.size(), 2 * sequence.capacity()));
    sequence.resize(before + line.size());
    char* at = sequence.data() + before;
    unsigned char wrong = 0;
    for (const char c : line) {
        const Kind k = kind[uchar(c)];
        wrong |= uchar(k == Kind::Wrong);
        *at = c;
        at += k == Kind::Residue;
    }
    sequence.truncate(at - sequence.constData());
    return !wrong;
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
            if (!appendSequenceLine(sequence, *line))
                for (const char& c : *line)
                    if (kinds()[uchar(c)] == Kind::Wrong)
                        lines.fail(QStringLiteral("%1 is not a residue of the sequence")
                                       .arg(shown(QByteArrayView(&c, 1))));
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
