// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/flatfile.h"

#include "stelvane/common/bytevectors.h"
#include "stelvane/tandelo/core/formats/flatsequence.h"
#include "stelvane/tandelo/core/formats/records.h"
#include "stelvane/tandelo/core/formats/residueruns.h"

namespace stelvane::tandelo::formats {

// How one database lays out its records.
struct FlatLayout {
    const char* format;
    const char* aRecord;      // "a GenBank", "an EMBL": the messages' words
    const char* aStart;       // "a LOCUS", "an ID"
    QByteArrayView start;     // the line code that opens a record
    QByteArrayView sequence;  // the line code after which the residues come
    QByteArrayView accession, version, definition;
    qsizetype codeWidth;    // text of a line starts here
    bool continuedByBlank;  // GenBank continues a field on lines that start with blanks
};

namespace {

const FlatLayout genBankLayout{"GenBank",   "a GenBank", "a LOCUS",    "LOCUS", "ORIGIN",
                               "ACCESSION", "VERSION",   "DEFINITION", 12,      true};
// Releases before 87 gave the version on an SV line of its own.
const FlatLayout emblLayout{"EMBL", "an EMBL", "an ID", "ID", "SQ", "AC", "SV", "DE", 5, false};

QByteArrayView codeOf(QByteArrayView line) {
    return line.first(firstOf(line, 0, blanksOf));
}

// The fields a FASTA record is made of, by their line's code.
enum class Field { Other, Sequence, Definition, Accession, Version };

Field fieldOf(QByteArrayView code, const FlatLayout& layout) {
    if (code == layout.sequence) return Field::Sequence;
    if (code == layout.definition) return Field::Definition;
    if (code == layout.accession) return Field::Accession;
    if (!layout.version.isEmpty() && code == layout.version) return Field::Version;
    return Field::Other;
}

QByteArrayView firstWord(QByteArrayView text) {
    text = trimmed(text);
    QByteArrayView word = text.first(firstOf(text, 0, blanksOf));
    while (word.endsWith(';')) word.chop(1);
    return word;
}

}  // namespace

FlatFile::FlatFile(const QByteArray& text, const QString& fileName, const FlatLayout& layout)
    : text_(text) {
    LineCursor lines(text, fileName);
    bool inRecord = false, inSequence = false, accessionRead = false, residues = false;
    bool contig = false;  // GenBank: the record joins others instead of holding residues
    qsizetype recordLine = 0, sequenceStart = 0;
    // Views into the text, which outlives the reading.
    QByteArrayView accession, version;
    QByteArray svVersion, definition;
    Field field = Field::Other;
    while (auto line = lines.next()) {
        if (!inRecord) {
            if (trimmed(*line).isEmpty()) continue;
            if (codeOf(*line) != layout.start)
                lines.fail(QStringLiteral("%1 record starts with %2 line, not %3")
                               .arg(QLatin1String(layout.aRecord), QLatin1String(layout.aStart),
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
        if (line->size() >= 2 && (*line)[0] == '/' && (*line)[1] == '/') {
            if (!inSequence && contig)
                lines.fail(QStringLiteral("the record %1 has no sequence: its CONTIG line joins "
                                          "other records instead. Fetch it with its sequence "
                                          "(the database's full GenBank form).")
                               .arg(shown(accession)));
            if (!inSequence)
                lines.fail(QStringLiteral("the record that starts at line %1 has no %2 line "
                                          "before its end")
                               .arg(recordLine)
                               .arg(QString::fromLatin1(layout.sequence.toByteArray())));
            if (!residues)
                lines.fail(QStringLiteral("the record %1 has no sequence").arg(shown(accession)));
            names_.append(version.isEmpty() ? accession : version);
            if (!definition.isEmpty()) names_.append(' ').append(definition);
            entries_.push_back({names_.size(), sequenceStart, line->data() - text.constData()});
            inRecord = inSequence = accessionRead = residues = contig = false;
            accession = version = {};
            definition.truncate(0);
            continue;
        }
        // A line that continues a field (GenBank) is of the field above.
        const QByteArrayView code = codeOf(*line);
        if (!code.isEmpty() || !layout.continuedByBlank) field = fieldOf(code, layout);
        contig = contig || code == "CONTIG";
        const auto value = [&] {
            return trimmed(line->sliced(std::min(line->size(), layout.codeWidth)));
        };
        if (field == Field::Sequence) {
            // The residue lines up to "//", checked at once.
            inSequence = true;
            sequenceStart = std::min(lines.position(), text.size());
            const qsizetype end = sequenceEnd(text, sequenceStart);
            const QByteArrayView block =
                QByteArrayView(text).sliced(sequenceStart, end - sequenceStart);
            const SequenceLines scanned = scanSequence(block);
            if (!scanned.valid)
                for (const char& c : block)
                    if (!isSequenceByte(c))
                        lines.failAt(
                            lines.number() + 1 + block.first(&c - block.data()).count('\n'),
                            QStringLiteral("%1 is not a residue of the sequence")
                                .arg(shown(QByteArrayView(&c, 1))));
            residues = scanned.residues;
            lines.skip(end, scanned.lineFeeds);
        } else if (field == Field::Definition) {
            if (!definition.isEmpty()) definition += ' ';
            definition.append(value());
        } else if (field == Field::Accession && !accessionRead) {
            // The start line only named the entry; an empty ACCESSION leaves that name.
            if (const QByteArrayView word = firstWord(value()); !word.isEmpty()) accession = word;
            accessionRead = true;
        } else if (field == Field::Version && version.isEmpty())
            version = firstWord(value());
    }
    if (inRecord)
        lines.failAtEnd(
            QStringLiteral("the end ('//') of the record that starts at line %1").arg(recordLine));
    if (entries_.empty()) lines.failAtEnd(QStringLiteral("any record"));
}

FlatFile FlatFile::genBank(const QByteArray& text, const QString& fileName) {
    return FlatFile(text, fileName, genBankLayout);
}

FlatFile FlatFile::embl(const QByteArray& text, const QString& fileName) {
    return FlatFile(text, fileName, emblLayout);
}

void FlatFile::writeFasta(bool ungap, ChunkWriter& out) const {
    // The lines hold nothing but residues, '*', '-', blanks, digits and line
    // feeds: every byte from '@' up is a letter.
    const Bytes gaps = ungap ? Bytes{} : ~Bytes{};
    const auto kept = [gaps](Bytes u) {
        return Bytes(u >= '@') | Bytes(u == '*') | (Bytes(u == '-') & gaps);
    };
    QByteArray residues;  // one array for every record
    qsizetype nameStart = 0;
    for (const Entry& entry : entries_) {
        residues.truncate(0);
        appendRuns(residues,
                   QByteArrayView(text_).sliced(entry.residues, entry.end - entry.residues), kept);
        writeFastaRecord(QByteArrayView(names_).sliced(nameStart, entry.nameEnd - nameStart),
                         residues, out);
        nameStart = entry.nameEnd;
    }
}

}  // namespace stelvane::tandelo::formats
