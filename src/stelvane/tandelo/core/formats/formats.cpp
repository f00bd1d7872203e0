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
#include "stelvane/tandelo/core/formats/missingdata.h"
#include "stelvane/tandelo/core/formats/nexus.h"
#include "stelvane/tandelo/core/formats/phylip.h"
#include "stelvane/tandelo/core/formats/pir.h"
#include "stelvane/tandelo/core/gzipreader.h"
#include "stelvane/tandelo/core/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>

namespace stelvane::tandelo {

using namespace formats;

namespace {

// Writes the FASTA of a text read in another format: with `ungap`, without
// the alignment's gaps.
using FastaWriter = std::function<void(bool ungap, ChunkWriter& out)>;

// A text read: its FASTA's writer, and what the user should be told of it.
struct Reading {
    FastaWriter write;
    QStringList notes;
};

// A byte that FASTA or MAFFT reads as markup cannot be a residue: a '>' that
// the FASTA's lines put at a line's start would begin a sequence of its own,
// and MAFFT counts a line that starts with '=' as one too.
void refuseMarkup(const Records& records, const QString& fileName) {
    for (const Record& record : records)
        for (const char markup : {'>', '<', '='})
            if (record.sequence.contains(markup))
                throw ValueError(QStringLiteral("%1: the sequence %2 holds '%3', which is no "
                                                "residue: it would be read as the start of "
                                                "another sequence. Check the file's rows.")
                                     .arg(QFileInfo(fileName).fileName(), shown(record.name),
                                          QChar::fromLatin1(markup)));
}

// Rows of one name are read apart (Clustal's cut names collide); said, since
// formats that need distinct names will refuse to write them.
QStringList repeatedNames(const Records& records) {
    QHash<QByteArray, int> counts;
    for (const Record& record : records) ++counts[record.name];
    QStringList repeated;
    qsizetype rows = 0;
    for (const Record& record : records)
        if (const int n = counts.value(record.name); n > 1) {
            ++rows;
            if (repeated.size() < 3 && !repeated.contains(shown(record.name)))
                repeated << shown(record.name);
        }
    if (rows == 0) return {};
    return {QStringLiteral("Note: %1 sequences share their names with others (%2%3), as "
                           "names cut short do; they are kept apart in the file's order. "
                           "Rename them before saving in a format that needs distinct names.")
                .arg(rows)
                .arg(repeated.join(QStringLiteral(", ")),
                     rows > 3 ? QStringLiteral(", ...") : QString())};
}

Reading readingOf(Records records, const QString& fileName) {
    refuseMarkup(records, fileName);
    QStringList notes = repeatedNames(records);
    return {[records = std::make_shared<const Records>(std::move(records))](
                bool ungap, ChunkWriter& out) { writeFasta(*records, ungap, out); },
            std::move(notes)};
}

Reading readingOf(FlatFile file, const QString&) {
    return {[file = std::make_shared<const FlatFile>(std::move(file))](
                bool ungap, ChunkWriter& out) { file->writeFasta(ungap, out); },
            {}};
}

// How a written format keeps the names: as they are, cut to a length (two
// that become the same are refused), or whole at the start of each row, with
// blanks as '_' where a name ends at its first blank.
enum class Names { Kept, Cut, Whole, WholeBlankFree };

// A format: everything the readers, the writers, the file dialogs and the
// command line know of it. A format is read when its first line is known
// (FASTA needs no reader: MAFFT is given it as it is), written when it has a
// writer. Suffixes are separated by blanks.
struct FormatRow {
    Format format;
    const char* name;     // as the window's titles and messages name it
    const char* knownBy;  // its first line, as the message of an unknown format says it
    const char* starts;   // how its first line starts, unless `detect` says
    bool (*detect)(QByteArrayView firstLine);
    Reading (*read)(const QByteArray& text, const QString& fileName, bool ungap);
    const char* readSuffixes;  // input file names taken for it when the content is unknown
    // Written formats:
    int listed = 0;                // the place in lists of written formats, FASTA first
    const char* word = nullptr;    // tandelo-align's --format word
    const char* filter = nullptr;  // the save dialog's filter name
    const char* suffixes = "";     // the first is the one a saved file gets
    Producer (*write)(const QByteArray& alignment, const QString& method) = nullptr;
    Names names = Names::Kept;
    qsizetype cutTo = 0;  // Names::Cut's length

    bool isRead() const { return starts || detect; }
    bool knows(QByteArrayView line) const {
        return detect ? detect(line) : line.startsWith(starts);
    }
    QStringList savedSuffixes() const { return QString::fromLatin1(suffixes).split(' '); }
};

bool startsWithNumbers(QByteArrayView line) {
    const auto found = words(line);
    if (found.size() != 2) return false;
    bool ok[2] = {false, false};
    (void)found[0].toLongLong(&ok[0]);
    (void)found[1].toLongLong(&ok[1]);
    return ok[0] && ok[1];
}

// PIR starts with '>' too.
bool startsWithByteOrderMark(QByteArrayView text) {
    return text.startsWith("\xEF\xBB\xBF");
}

bool startsFasta(QByteArrayView line) {
    return line.startsWith('>') && !isPirHeader(line);
}

bool startsNexus(QByteArrayView line) {
    return trimmed(line).toByteArray().toUpper().startsWith("#NEXUS");
}

// A reader of `Read(text, fileName[, ungap])`'s records or flat file.
template <auto Read>
Reading readWith(const QByteArray& text, const QString& fileName, bool ungap) {
    if constexpr (std::is_invocable_v<decltype(Read), const QByteArray&, const QString&, bool>)
        return readingOf(Read(text, fileName, ungap), fileName);
    else
        return readingOf(Read(text, fileName), fileName);
}

Producer asItIs(const QByteArray& alignment, const QString&) {
    return [alignment](ChunkWriter& out) { out.append(alignment); };
}

Producer phylipWriter(const QByteArray& alignment, const QString&) {
    return mafftPhylipWriter(alignment);
}

std::shared_ptr<const AlignedRows> rowsFor(Format format, const QByteArray& alignment);

// A writer of the rows in place, with the names the format writes.
template <Format F, void (*Write)(const AlignedRows&, ChunkWriter&)>
Producer rowsWriter(const QByteArray& alignment, const QString&) {
    // The rows refer to the alignment's bytes: the writer keeps them.
    return [alignment, rows = rowsFor(F, alignment)](ChunkWriter& out) { Write(*rows, out); };
}

const std::vector<FormatRow>& formatTable() {
    // A file named as FASTA goes to MAFFT as it is, which then says what it finds.
    static const std::vector<FormatRow> table{
        {Format::Fasta, "FASTA", "'>'", nullptr, startsFasta, nullptr, "fa fas fasta faa fna", 1,
         "fasta", "Fasta sequence", "fas fa fasta", asItIs},
        {Format::GenBank, "GenBank", "'LOCUS'", "LOCUS ", nullptr, readWith<FlatFile::genBank>,
         "gb gbk genbank"},
        {Format::Embl, "EMBL", "'ID'", "ID   ", nullptr, readWith<FlatFile::embl>, "embl"},
        {Format::Fastq, "FASTQ", "'@'", "@", nullptr, readWith<readFastq>, "fq fastq"},
        {Format::Clustal, "Clustal", "'CLUSTAL'", nullptr, isClustalHeader, readWith<readClustal>,
         "aln clustal", 2, "clustal", "Clustal alignment", "aln clustal", mafftClustalWriter,
         Names::Cut, 15},
        {Format::Stockholm, "Stockholm", "'# STOCKHOLM'", "# STOCKHOLM", nullptr,
         readWith<readStockholm>, "sto stk stockholm", 6, "stockholm", "Stockholm alignment",
         "sto stk stockholm", rowsWriter<Format::Stockholm, writeStockholm>, Names::WholeBlankFree},
        {Format::Phylip, "PHYLIP", "the numbers of taxa and columns", nullptr, startsWithNumbers,
         readWith<readPhylip>, "phy phylip", 3, "phylip", "PHYLIP alignment, names cut to 10",
         "phy phylip", phylipWriter, Names::Cut, 10},
        // Read as PHYLIP: only the names tell it.
        {Format::PhylipRelaxed, "relaxed PHYLIP", nullptr, nullptr, nullptr, nullptr, "", 4,
         "phylip-relaxed", "Relaxed PHYLIP alignment, full names", "phy phylip",
         rowsWriter<Format::PhylipRelaxed, writeRelaxedPhylip>, Names::WholeBlankFree},
        {Format::Nexus, "NEXUS", "'#NEXUS'", nullptr, startsNexus, readWith<readNexus>,
         "nex nexus nxs", 5, "nexus", "NEXUS data block", "nex nexus",
         rowsWriter<Format::Nexus, writeNexus>, Names::Whole},
        {Format::Pir, "PIR", "'>P1;'", nullptr, isPirHeader, readWith<readPir>, "pir nbrf"},
        // Read as Clustal. Not the default: that is what the mafft command writes.
        {Format::ClustalStandard, "Clustal (standard header)", nullptr, nullptr, nullptr, nullptr,
         "", 7, "clustal-standard", "Clustal alignment, standard header (HMMER, Clustal Omega)",
         "aln clustal", standardClustalWriter, Names::Cut, 15},
        {Format::NexusPhyml, "NEXUS for PhyML", nullptr, nullptr, nullptr, nullptr, "", 8,
         "nexus-phyml", "NEXUS data block for PhyML (no MISSING= or GAP=)", "nex nexus",
         rowsWriter<Format::NexusPhyml, writePhymlNexus>, Names::Whole}};
    return table;
}

const FormatRow& row(Format format) {
    for (const FormatRow& entry : formatTable())
        if (entry.format == format) return entry;
    Q_UNREACHABLE();
}

// The written formats, in their listed order.
const std::vector<const FormatRow*>& outputs() {
    static const std::vector<const FormatRow*> written = [] {
        std::vector<const FormatRow*> found;
        for (const FormatRow& entry : formatTable())
            if (entry.write) found.push_back(&entry);
        std::sort(found.begin(), found.end(),
                  [](const FormatRow* a, const FormatRow* b) { return a->listed < b->listed; });
        return found;
    }();
    return written;
}

const FormatRow& output(Format format) {
    const FormatRow& entry = row(format);
    if (!entry.write)
        throw ValueError(QStringLiteral("%1 is read, not written.").arg(formatName(format)));
    return entry;
}

std::optional<Format> inputFormatForSuffix(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const FormatRow& entry : formatTable())
        if (entry.isRead() && QString::fromLatin1(entry.readSuffixes).split(' ').contains(suffix))
            return entry.format;
    return std::nullopt;
}

// Names that end at their first blank in the format: blanks become '_', and two
// that become the same are refused.
std::vector<QByteArray> blankFreeNames(std::vector<QByteArray> names, Format format) {
    QString named = formatName(format);
    named[0] = named[0].toUpper();  // it starts the message
    QHash<QByteArray, QByteArray> seen;
    for (QByteArray& name : names) {
        QByteArray free = name;
        free.replace(' ', '_').replace('\t', '_');
        if (const auto earlier = seen.constFind(free); earlier != seen.constEnd())
            throw ValueError(QStringLiteral("%1 names cannot hold blanks, and with blanks as '_' "
                                            "%2 and %3 are both %4. Rename the sequences.")
                                 .arg(named, shown(*earlier), shown(name), shown(free)));
        seen.insert(free, name);
        name = std::move(free);
    }
    return names;
}

// The formats whose rows start with their whole names.
bool writesWholeNames(Format format) {
    return row(format).names == Names::Whole || row(format).names == Names::WholeBlankFree;
}

// Two rows of one name, as the format's readers compare names (NEXUS: case
// ignored, blanks as '_'), would be one taxon, or a refused file: refused.
void refuseRepeatedNames(const std::vector<QByteArray>& names, Format format) {
    QHash<QByteArray, size_t> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        QByteArray key = names[i];
        if (format == Format::Nexus || format == Format::NexusPhyml)
            key = key.replace(' ', '_').toUpper();
        const auto earlier = seen.constFind(key);
        if (earlier == seen.constEnd()) {
            seen.insert(key, i);
            continue;
        }
        const QString same = names[*earlier] == names[i]
                                 ? QStringLiteral("are both named %1").arg(shown(names[i]))
                                 : QStringLiteral(
                                       "are named %1 and %2, which NEXUS reads as one name (it "
                                       "ignores case and reads blanks as '_')")
                                       .arg(shown(names[*earlier]), shown(names[i]));
        throw ValueError(QStringLiteral("%1 needs a distinct name for every sequence, and the "
                                        "sequences at rows %2 and %3 %4. Rename one of them.")
                             .arg(formatName(format))
                             .arg(*earlier + 1)
                             .arg(i + 1)
                             .arg(same));
    }
}

// The names such a format writes, each one that would not read back as its
// row's name refused: none (MAFFT keeps a bare '>') starts the row with
// blanks, in Stockholm '#' and '//' start lines of its own, and no two are one.
std::vector<QByteArray> writtenNames(std::vector<QByteArray> names, Format format) {
    refuseRepeatedNames(names, format);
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
    return row(format).names == Names::WholeBlankFree ? blankFreeNames(std::move(names), format)
                                                      : names;
}

std::shared_ptr<const AlignedRows> rowsFor(Format format, const QByteArray& alignment) {
    auto rows = std::make_shared<AlignedRows>(alignment);
    if (writesWholeNames(format)) rows->rename(writtenNames(rows->names(), format));
    return rows;
}

// "A, B and C".
QString listed(const QStringList& items) {
    return items.size() < 2 ? items.join(QString())
                            : items.first(items.size() - 1).join(QStringLiteral(", ")) +
                                  QStringLiteral(" and ") + items.last();
}

}  // namespace

QString formatName(Format format) {
    return QLatin1String(row(format).name);
}

std::optional<Format> outputFormatNamed(const QString& word) {
    for (const FormatRow* entry : outputs())
        if (word == QLatin1String(entry->word)) return entry->format;
    return std::nullopt;
}

QStringList outputFormatWords() {
    QStringList found;
    for (const FormatRow* entry : outputs()) found << QLatin1String(entry->word);
    return found;
}

std::optional<Format> formatForSuffix(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const FormatRow* entry : outputs())
        if (entry->savedSuffixes().contains(suffix)) return entry->format;
    return std::nullopt;
}

QString suffixFor(Format format) {
    return output(format).savedSuffixes().front();
}

QString fileFilterFor(Format format) {
    const FormatRow& entry = output(format);
    return QStringLiteral("%1 (*.%2)")
        .arg(QLatin1String(entry.filter), entry.savedSuffixes().join(QStringLiteral(" *.")));
}

QString fileFilters() {
    QStringList filters;
    for (const FormatRow* entry : outputs()) filters << fileFilterFor(entry->format);
    return filters.join(QStringLiteral(";;"));
}

QString openFileFilters() {
    // Sequences: what is read and not written, with FASTA; alignments: what is
    // written, with aligned FASTA.
    QStringList sequences, alignments;
    for (const FormatRow& entry : formatTable()) {
        if (!entry.isRead()) continue;
        QStringList& group = entry.write && entry.format != Format::Fasta ? alignments : sequences;
        for (const QString& suffix : QString::fromLatin1(entry.readSuffixes).split(' '))
            group << QStringLiteral("*.") + suffix;
    }
    for (const QString& suffix : row(Format::Fasta).savedSuffixes())
        alignments << QStringLiteral("*.") + suffix;
    return QStringLiteral("Sequences (%1);;Alignments (%2);;All Files (*)")
        .arg(sequences.join(QLatin1Char(' ')), alignments.join(QLatin1Char(' ')));
}

Format formatForSave(const QString& fileName, const QString& chosenFilter) {
    std::optional<Format> chosen;
    for (const FormatRow* entry : outputs())
        if (chosenFilter == fileFilterFor(entry->format)) chosen = entry->format;
    const auto named = formatForSuffix(fileName);
    // Forms of one suffix (strict and relaxed PHYLIP, Clustal's headers): the filter tells.
    if (named && chosen &&
        output(*chosen).savedSuffixes().contains(QFileInfo(fileName).suffix().toLower()))
        return *chosen;
    return named.value_or(chosen.value_or(Format::Fasta));
}

bool needsDecoding(QByteArrayView prefix) {
    return startsWithByteOrderMark(prefix) || GzipReader::starts(prefix);
}

std::optional<Format> detectFormat(QByteArrayView prefix, const QString& fileName) {
    if (startsWithByteOrderMark(prefix)) prefix = prefix.sliced(3);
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
    for (const FormatRow& entry : formatTable())
        if (entry.isRead() && entry.knows(line)) return entry.format;
    // Content no format starts with, in a file whose name says what it should
    // be: that format's reader says best what is wrong.
    return inputFormatForSuffix(fileName);
}

namespace {

// `text` (without a byte-order mark) read as its format gives it, or nothing for FASTA.
std::optional<Reading> readerOf(const QByteArray& text, const QString& fileName, bool ungap,
                                Format& format) {
    const auto detected = detectFormat(text, fileName);
    if (!detected) {
        LineCursor lines(text, fileName);
        while (auto line = lines.next())
            if (!trimmed(*line).isEmpty()) break;
        QStringList names, firstLines;
        for (const FormatRow& entry : formatTable()) {
            if (!entry.isRead()) continue;
            names << QLatin1String(entry.name);
            firstLines << QLatin1String(entry.knownBy);
        }
        lines.fail(QStringLiteral("this is not a format Tandelo reads. It reads %1, and knows them "
                                  "by their first line (%2).")
                       .arg(listed(names), firstLines.join(QStringLiteral(", "))));
    }
    format = *detected;
    const FormatRow& entry = row(format);
    if (!entry.read) return std::nullopt;
    return entry.read(text, fileName, ungap);
}

// What MAFFT would misread in its input: the '.' gaps of aligned FASTA, and
// the missing data of a converted file (FASTA's '?' reaches MAFFT as the mafft
// command would give it).
void mendForMafft(Converted& converted, bool wasConverted) {
    if (converted.format == Format::Fasta && hasDotGaps(converted.fasta))
        converted.fasta = withoutDotGaps(converted.fasta);
    if (wasConverted)
        if (auto note = markMissingData(converted.fasta)) converted.notes << *note;
}

// The text without UTF-8's byte-order mark, which no reader takes for content.
QByteArray withoutByteOrderMark(QByteArray text) {
    if (startsWithByteOrderMark(text)) text.remove(0, 3);
    return text;
}

Converted converted(const QByteArray& original, const QString& fileName, bool ungap) {
    const QByteArray text = withoutByteOrderMark(original);
    Converted converted;
    const auto reader = readerOf(text, fileName, ungap, converted.format);
    // FASTA goes to MAFFT as it is, gaps included: MAFFT removes them itself.
    converted.fasta =
        reader ? gathered([&](ChunkWriter& out) { reader->write(ungap, out); }) : text;
    if (reader) converted.notes = reader->notes;
    if (ungap) mendForMafft(converted, reader.has_value());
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

InputReading convertInput(const QString& source, const QString& destination) {
    // Read, never mapped: a file truncated under its mapping (by another program,
    // or when it is the destination itself) would take the bytes away (SIGBUS).
    const QByteArray text = withoutByteOrderMark(readNormalisedText(source));
    InputReading reading;
    const QString name = source == QLatin1String("-") ? QStringLiteral("Standard input") : source;
    const auto reader = readerOf(text, name, true, reading.format);
    // What MAFFT would misread is mended in memory: rare, and small beside the text.
    if ((reader && text.contains('?')) || (!reader && hasDotGaps(text))) {
        Converted mended{
            reader ? gathered([&](ChunkWriter& out) { reader->write(true, out); }) : text,
            reading.format, reader ? reader->notes : QStringList()};
        mendForMafft(mended, reader.has_value());
        const auto file = FileIO::open(destination, QStringLiteral("w"));
        file->writeBytes(mended.fasta);
        file->close();
        return {mended.format, mended.notes};
    }
    // Written as it is made: the FASTA is never held whole beside what was read.
    const auto file = FileIO::open(destination, QStringLiteral("w"));
    ChunkWriter out([&](const char* data, qsizetype size) {
        file->writeBytes(QByteArray::fromRawData(data, size));
    });
    if (reader) {
        reader->write(true, out);
        reading.notes = reader->notes;
    } else {
        out.append(text);
    }
    out.finish();
    file->close();
    return reading;
}

bool holdsAlignment(Format format) {
    const FormatRow& entry = row(format);
    return entry.isRead() && entry.write && format != Format::Fasta;
}

bool isFastaFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return true;
    const QByteArray prefix = file.read(4096);
    return !needsDecoding(prefix) && detectFormat(prefix, path) == Format::Fasta;
}

void checkNames(Format format, const QByteArray& fasta) {
    if (row(format).names == Names::Cut) {
        refuseCollidingCutNames(fastaNames(fasta), output(format).cutTo, formatName(format));
    } else if (writesWholeNames(format)) {
        std::vector<QByteArray> names;
        for (const Record& record : fastaNames(fasta)) names.push_back(record.name);
        writtenNames(std::move(names), format);
    }
}

Producer alignmentWriter(Format format, const QByteArray& alignment, const QString& method) {
    return output(format).write(alignment, method);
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
