// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/records.h"

#include "stelvane/alignment/recordscanner.h"
#include "stelvane/common/errors.h"
#include "stelvane/tandelo/core/formats/residueruns.h"

#include <QFileInfo>
#include <cstring>

namespace stelvane::tandelo::formats {

namespace {
// Supplies the shared pieces for readers and writers: errors that name the place, lines split into
// words, residues filtered into rows, and FASTA output. The filters are byte masks that appendRuns
// applies to many bytes at once, so what counts as a residue or a gap is decided in residueBytes
// and gapBytes alone.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr qsizetype kFastaWidth = 60;
}  // namespace

// The text is held by reference and next() returns views into it, so it must outlive the cursor
// and those lines.
LineCursor::LineCursor(const QByteArray& text, QString fileName)
    : text_(text), fileName_(std::move(fileName)) {}

void LineCursor::failAt(qsizetype line, const QString& what) const {
    throw ValueError(
        QStringLiteral("%1, line %2: %3").arg(QFileInfo(fileName_).fileName()).arg(line).arg(what));
}

// Lines are counted from the text, as number() is off after a seek(). "a\nb\n" and "a\nb" both
// give 2.
void LineCursor::failAtEnd(const QString& what) const {
    throw ValueError(QStringLiteral("%1 ends at line %2 before %3: the file looks truncated.")
                         .arg(QFileInfo(fileName_).fileName())
                         .arg(text_.count('\n') + (text_.endsWith('\n') ? 0 : 1))
                         .arg(what));
}

std::vector<QByteArrayView> words(QByteArrayView line) {
    std::vector<QByteArrayView> found;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const qsizetype start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // Blanks at the end of the line leave an empty stretch here, which is no word. The views
        // point into `line`.
        if (i > start) found.push_back(line.sliced(start, i - start));
    }
    return found;
}

namespace {
// The subtraction takes '0' to '9' to 0 to 9, so one comparison finds the digits. It relies on
// unsigned bytes: '-' (45) must wrap to 253, not stay below 10.
Bytes residueBytes(Bytes u) {
    return ~(blanksOf(u) | Bytes(u - '0' < 10));
}
Bytes gapBytes(Bytes u) {
    return Bytes(u == '-') | Bytes(u == '.') | Bytes(u == '~');
}
}  // namespace

void appendResidues(Record& row, QByteArrayView text, bool ungap) {
    if (!ungap) {
        const qsizetype before = row.sequence.size();
        appendRuns(row.sequence, text, residueBytes);
        row.columns += row.sequence.size() - before;
        return;
    }
    // "AC-GT 10" appends the 4 bytes ACGT and adds 5 columns. The second mask must cover the
    // first, as appendRuns counts fully kept blocks without asking it.
    row.columns += appendRuns(
        row.sequence, text, [](Bytes u) { return residueBytes(u) & ~gapBytes(u); },
        [](Bytes u) { return residueBytes(u); });
}

void writeFasta(const Records& records, bool ungap, ChunkWriter& out) {
    QByteArray scratch;  // one array for every record's residues without gaps
    for (const Record& record : records) {
        QByteArrayView residues = record.sequence;
        if (ungap) {
            // appendRuns adds at the end, so the previous record's residues must go first.
            scratch.truncate(0);
            appendRuns(scratch, residues, [](Bytes u) { return ~gapBytes(u); });
            residues = scratch;
        }
        writeFastaRecord(record.name, residues, out);
    }
}

void writeFastaRecord(QByteArrayView name, QByteArrayView residues, ChunkWriter& out) {
    out.append('>');
    out.append(name);
    out.append('\n');
    for (qsizetype i = 0; i < residues.size(); i += kFastaWidth) {
        const qsizetype n = std::min(kFastaWidth, residues.size() - i);
        // One byte more than the residues, for the line feed. 130 residues give lines of 60, 60
        // and 10; an empty sequence gives the header alone.
        char* at = out.claim(n + 1);
        std::memcpy(at, residues.data() + i, size_t(n));
        at[n] = '\n';
    }
}

QByteArray fastaOf(const Records& records, bool ungap) {
    return gathered([&](ChunkWriter& out) { writeFasta(records, ungap, out); });
}

std::vector<qsizetype> fastaHeaders(const QByteArray& fasta) {
    return RecordScanner(fasta).headers();
}

Records fastaNames(const QByteArray& fasta) {
    Records records;
    LineCursor lines(fasta, {});
    for (const qsizetype at : fastaHeaders(fasta)) {
        lines.seek(at);
        // A header's offset lies within the text, so next() has a line, and its first byte is the
        // '>' dropped here.
        records.push_back({lines.next()->sliced(1).toByteArray(), {}});
    }
    return records;
}

QString shown(QByteArrayView name) {
    return quoted(QString::fromUtf8(name));
}

}  // namespace stelvane::tandelo::formats
