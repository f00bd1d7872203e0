// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/formats.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/savefile.h"
#include "stelvane/tandelo/core/formats/alignedrows.h"
#include "stelvane/tandelo/core/formats/blockalignment.h"
#include "stelvane/tandelo/core/formats/clustalphylip.h"
#include "stelvane/tandelo/core/formats/f2cl.h"
#include "stelvane/tandelo/core/formats/fastq.h"
#include "stelvane/tandelo/core/formats/flatfile.h"
#include "stelvane/tandelo/core/formats/nexus.h"
#include "stelvane/tandelo/core/formats/phylip.h"
#include "stelvane/tandelo/core/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <functional>
#include <memory>

namespace stelvane::tandelo {

using namespace formats;

namespace {

struct Output {
    Format format;
    const char* word;
    const char* filter;
    QStringList suffixes;  // the first is the one a saved file gets
};

const std::vector<Output>& outputs() {
    static const std::vector<Output> table{
        {Format::Fasta, "fasta", "Fasta sequence", {"fas", "fa", "fasta"}},
        {Format::Clustal, "clustal", "Clustal alignment", {"aln", "clustal"}},
        {Format::Phylip, "phylip", "PHYLIP alignment, names cut to 10", {"phy", "phylip"}},
        {Format::PhylipRelaxed,
         "phylip-relaxed",
         "Relaxed PHYLIP alignment, full names",
         {"phy", "phylip"}},
        {Format::Nexus, "nexus", "NEXUS data block", {"nex", "nexus"}},
        {Format::Stockholm, "stockholm", "Stockholm alignment", {"sto", "stk", "stockholm"}}};
    return table;
}

const Output& output(Format format) {
    for (const Output& entry : outputs())
        if (entry.format == format) return entry;
    throw ValueError(QStringLiteral("%1 is read, not written.").arg(formatName(format)));
}

bool startsWithNumbers(QByteArrayView line) {
    const auto found = words(line);
    if (found.size() != 2) return false;
    bool ok[2] = {false, false};
    (void)found[0].toLongLong(&ok[0]);
    (void)found[1].toLongLong(&ok[1]);
    return ok[0] && ok[1];
}

std::optional<Format> inputFormatForSuffix(const QString& fileName) {
    // A file named as FASTA goes to MAFFT as it is, which then says what it finds.
    static const QHash<QString, Format> suffixes{
        {"fa", Format::Fasta},        {"fas", Format::Fasta},
        {"fasta", Format::Fasta},     {"faa", Format::Fasta},
        {"fna", Format::Fasta},       {"gb", Format::GenBank},
        {"gbk", Format::GenBank},     {"genbank", Format::GenBank},
        {"embl", Format::Embl},       {"fq", Format::Fastq},
        {"fastq", Format::Fastq},     {"aln", Format::Clustal},
        {"clustal", Format::Clustal}, {"sto", Format::Stockholm},
        {"stk", Format::Stockholm},   {"stockholm", Format::Stockholm},
        {"phy", Format::Phylip},      {"phylip", Format::Phylip},
        {"nex", Format::Nexus},       {"nexus", Format::Nexus},
        {"nxs", Format::Nexus}};
    const auto found = suffixes.constFind(QFileInfo(fileName).suffix().toLower());
    return found == suffixes.constEnd() ? std::nullopt : std::optional<Format>(*found);
}

// Names that end at their first blank in the format: blanks become '_', and two
// that become the same are refused.
std::vector<QByteArray> blankFreeNames(std::vector<QByteArray> names, const QString& format) {
    QHash<QByteArray, QByteArray> seen;
    for (QByteArray& name : names) {
        QByteArray free = name;
        free.replace(' ', '_').replace('\t', '_');
        if (const auto earlier = seen.constFind(free); earlier != seen.constEnd())
            throw ValueError(QStringLiteral("%1 names cannot hold blanks, and with blanks as '_' "
                                            "%2 and %3 are both %4. Rename the sequences.")
                                 .arg(format, shown(*earlier), shown(name), shown(free)));
        seen.insert(free, name);
        name = std::move(free);
    }
    return names;
}

bool namesEndAtBlanks(Format format) {
    return format == Format::PhylipRelaxed || format == Format::Stockholm;
}

std::vector<QByteArray> blankFreeNames(std::vector<QByteArray> names, Format format) {
    return blankFreeNames(std::move(names), format == Format::Stockholm
                                                ? QStringLiteral("Stockholm")
                                                : QStringLiteral("Relaxed PHYLIP"));
}

// The formats whose rows start with their whole names.
bool writesWholeNames(Format format) {
    return namesEndAtBlanks(format) || format == Format::Nexus;
}

// The names such a format writes, each one that would not read back as its
// row's name refused: none (MAFFT keeps a bare '>') starts the row with
// blanks, and in Stockholm '#' and '//' start lines of its own.
std::vector<QByteArray> writtenNames(std::vector<QByteArray> names, Format format) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty())
            throw ValueError(QStringLiteral("The sequence at row %1 has no name, which %2 cannot "
                                            "write. Name it, or save as FASTA, Clustal or PHYLIP.")
                                 .arg(i + 1)
                                 .arg(formatName(format)));
        if (format == Format::Stockholm && (names[i].startsWith('#') || names[i].startsWith("//")))
            throw ValueError(QStringLiteral("Stockholm reads a line that starts with '#' as "
                                            "markup and one that starts with '//' as the end, "
                                            "so the sequence %1 at row %2 cannot be written. "
                                            "Rename it, or save in another format.")
                                 .arg(shown(names[i]))
                                 .arg(i + 1));
    }
    return namesEndAtBlanks(format) ? blankFreeNames(std::move(names), format) : names;
}

// The rows of an alignment for a writer, in place, with the names it writes.
std::shared_ptr<const AlignedRows> rowsFor(Format format, const QByteArray& alignment) {
    auto rows = std::make_shared<AlignedRows>(alignment);
    if (writesWholeNames(format)) rows->rename(writtenNames(rows->names(), format));
    return rows;
}

}  // namespace

QString formatName(Format format) {
    switch (format) {
        case Format::Fasta:
            return QStringLiteral("FASTA");
        case Format::GenBank:
            return QStringLiteral("GenBank");
        case Format::Embl:
            return QStringLiteral("EMBL");
        case Format::Fastq:
            return QStringLiteral("FASTQ");
        case Format::Clustal:
            return QStringLiteral("Clustal");
        case Format::Stockholm:
            return QStringLiteral("Stockholm");
        case Format::Phylip:
            return QStringLiteral("PHYLIP");
        case Format::PhylipRelaxed:
            return QStringLiteral("relaxed PHYLIP");
        case Format::Nexus:
            return QStringLiteral("NEXUS");
    }
    return {};
}

std::optional<Format> outputFormatNamed(const QString& word) {
    for (const Output& entry : outputs())
        if (word == QLatin1String(entry.word)) return entry.format;
    return std::nullopt;
}

QStringList outputFormatWords() {
    QStringList found;
    for (const Output& entry : outputs()) found << QLatin1String(entry.word);
    return found;
}

std::optional<Format> formatForSuffix(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const Output& entry : outputs())
        if (entry.suffixes.contains(suffix)) return entry.format;
    return std::nullopt;
}

QString suffixFor(Format format) {
    return output(format).suffixes.front();
}

QString fileFilterFor(Format format) {
    const Output& entry = output(format);
    return QStringLiteral("%1 (*.%2)")
        .arg(QLatin1String(entry.filter), entry.suffixes.join(QStringLiteral(" *.")));
}

QString fileFilters() {
    QStringList filters;
    for (const Output& entry : outputs()) filters << fileFilterFor(entry.format);
    return filters.join(QStringLiteral(";;"));
}

Format formatForSave(const QString& fileName, const QString& chosenFilter) {
    std::optional<Format> chosen;
    for (const Output& entry : outputs())
        if (chosenFilter == fileFilterFor(entry.format)) chosen = entry.format;
    const auto named = formatForSuffix(fileName);
    if (named == Format::Phylip && chosen == Format::PhylipRelaxed) return *chosen;
    return named.value_or(chosen.value_or(Format::Fasta));
}

std::optional<Format> detectFormat(QByteArrayView prefix, const QString& fileName) {
    QByteArrayView line;
    for (qsizetype start = 0; start < prefix.size();) {
        qsizetype end = prefix.indexOf('\n', start);
        if (end < 0) end = prefix.size();
        line = prefix.sliced(start, end - start);
        if (line.endsWith('\r')) line.chop(1);
        if (!trimmed(line).isEmpty()) break;
        start = end + 1;
    }
    if (trimmed(line).isEmpty()) return Format::Fasta;  // MAFFT says there is no sequence
    if (line.startsWith('>')) return Format::Fasta;
    if (line.startsWith("LOCUS ")) return Format::GenBank;
    if (line.startsWith("ID   ")) return Format::Embl;
    if (line.startsWith('@')) return Format::Fastq;
    if (line.startsWith("CLUSTAL")) return Format::Clustal;
    if (line.startsWith("# STOCKHOLM")) return Format::Stockholm;
    if (trimmed(line).toByteArray().toUpper().startsWith("#NEXUS")) return Format::Nexus;
    if (startsWithNumbers(line)) return Format::Phylip;
    // Content no format starts with, in a file whose name says what it should
    // be: that format's reader says best what is wrong.
    return inputFormatForSuffix(fileName);
}

namespace {

// Writes the FASTA of a text read in another format: with `ungap`, without
// the alignment's gaps.
using FastaWriter = std::function<void(bool ungap, ChunkWriter& out)>;

FastaWriter writerOf(Records records) {
    return [records = std::make_shared<const Records>(std::move(records))](
               bool ungap, ChunkWriter& out) { writeFasta(*records, ungap, out); };
}

FastaWriter writerOf(FlatFile file) {
    return [file = std::make_shared<const FlatFile>(std::move(file))](
               bool ungap, ChunkWriter& out) { file->writeFasta(ungap, out); };
}

// `text` read as its format gives it, or nothing for FASTA.
std::optional<FastaWriter> readerOf(const QByteArray& text, const QString& fileName, bool ungap,
                                    Format& format) {
    const auto detected = detectFormat(text, fileName);
    if (!detected) {
        LineCursor lines(text, fileName);
        while (auto line = lines.next())
            if (!trimmed(*line).isEmpty()) break;
        lines.fail(QStringLiteral(
            "this is not a format Tandelo reads. It reads FASTA, GenBank, EMBL, FASTQ, Clustal, "
            "Stockholm, PHYLIP and NEXUS, and knows them by their first line ('>', 'LOCUS', "
            "'ID', '@', 'CLUSTAL', '# STOCKHOLM', the numbers of taxa and columns, '#NEXUS')."));
    }
    format = *detected;
    switch (format) {
        case Format::GenBank:
            return writerOf(FlatFile::genBank(text, fileName));
        case Format::Embl:
            return writerOf(FlatFile::embl(text, fileName));
        case Format::Fastq:
            return writerOf(readFastq(text, fileName));
        case Format::Clustal:
            return writerOf(readClustal(text, fileName, ungap));
        case Format::Stockholm:
            return writerOf(readStockholm(text, fileName, ungap));
        case Format::Phylip:
            return writerOf(readPhylip(text, fileName, ungap));
        case Format::Nexus:
            return writerOf(readNexus(text, fileName, ungap));
        default:
            return std::nullopt;
    }
}

Converted converted(const QByteArray& text, const QString& fileName, bool ungap) {
    Converted converted;
    const auto reader = readerOf(text, fileName, ungap, converted.format);
    // FASTA goes to MAFFT as it is, gaps included: MAFFT removes them itself.
    converted.fasta = reader ? gathered([&](ChunkWriter& out) { (*reader)(ungap, out); }) : text;
    return converted;
}

}  // namespace

Converted toFasta(const QByteArray& text, const QString& fileName) {
    return converted(text, fileName, true);
}

Converted readAligned(const QByteArray& text, const QString& fileName) {
    return converted(text, fileName, false);
}

Converted toFasta(const QString& path) {
    return toFasta(readNormalisedText(path),
                   path == QLatin1String("-") ? QStringLiteral("Standard input") : path);
}

Format convertInput(const QString& source, const QString& destination) {
    // Read, never mapped: a file truncated under its mapping (by another program,
    // or when it is the destination itself) would take the bytes away (SIGBUS).
    const QByteArray text = readNormalisedText(source);
    Format format = Format::Fasta;
    const auto reader =
        readerOf(text, source == QLatin1String("-") ? QStringLiteral("Standard input") : source,
                 true, format);
    // Written as it is made: the FASTA is never held whole beside what was read.
    const auto file = FileIO::open(destination, QStringLiteral("w"));
    ChunkWriter out([&](const char* data, qsizetype size) {
        file->writeBytes(QByteArray::fromRawData(data, size));
    });
    if (reader)
        (*reader)(true, out);
    else
        out.append(text);
    out.finish();
    file->close();
    return format;
}

bool isFastaFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return true;
    return detectFormat(file.read(4096), path) == Format::Fasta;
}

void checkNames(Format format, const QByteArray& fasta) {
    const Records rows = fastaNames(fasta);
    switch (format) {
        case Format::Clustal:
            refuseCollidingCutNames(rows, 15, QStringLiteral("Clustal"));
            break;
        case Format::Phylip:
            refuseCollidingCutNames(rows, 10, QStringLiteral("PHYLIP"));
            break;
        default:
            if (writesWholeNames(format)) {
                std::vector<QByteArray> names;
                for (const Record& row : rows) names.push_back(row.name);
                writtenNames(std::move(names), format);
            }
    }
}

Producer alignmentWriter(Format format, const QByteArray& alignment, const QString& method) {
    switch (format) {
        case Format::Fasta:
            return [alignment](ChunkWriter& out) { out.append(alignment); };
        case Format::Clustal:
            return mafftClustalWriter(alignment, method);
        case Format::Phylip:
            return mafftPhylipWriter(alignment);
        case Format::PhylipRelaxed:
        case Format::Nexus:
        case Format::Stockholm:
            break;
        default:
            output(format);  // says that it is not written
    }
    // The rows refer to the alignment's bytes: the writer keeps them.
    return [alignment, format, rows = rowsFor(format, alignment)](ChunkWriter& out) {
        if (format == Format::Nexus)
            writeNexus(*rows, out);
        else if (format == Format::Stockholm)
            writeStockholm(*rows, out);
        else
            writeRelaxedPhylip(*rows, out);
    };
}

QByteArray formatAlignment(Format format, const QByteArray& alignment, const QString& method) {
    if (format == Format::Fasta) return alignment;
    return gathered(alignmentWriter(format, alignment, method));
}

void writeAlignment(Format format, const QByteArray& alignment, const QString& destination,
                    const QString& method) {
    saveFile(destination, alignmentWriter(format, alignment, method));
}

}  // namespace stelvane::tandelo
