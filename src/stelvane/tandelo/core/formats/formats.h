// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The sequence formats read before MAFFT runs and written after it. Every
// input becomes the FASTA that MAFFT is given; an alignment (MAFFT's FASTA)
// is written in any output format. Pure functions of their arguments (the
// Clustal writer asks MAFFT's f2cl once for its version), so any thread may
// call them.
//
//   auto [fasta, format] = toFasta(QStringLiteral("u49845.gb"));   // format: GenBank
//   writeAlignment(Format::Nexus, alignment, "families.nex");
//   Format out = formatForSuffix("tree.phy").value_or(Format::Fasta);   // Phylip

#include "stelvane/common/io/chunkwriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace stelvane::tandelo {

enum class Format {
    Fasta,
    GenBank,
    Embl,
    Fastq,
    Clustal,
    Stockholm,
    Phylip,
    PhylipRelaxed,
    Nexus,
    Pir,
    ClustalStandard,  // Clustal under the standard header; read as Clustal
    NexusPhyml        // NEXUS without the symbols PhyML refuses; read as NEXUS
};

// "FASTA", "GenBank", ... as the window's titles and messages name them.
QString formatName(Format format);
// tandelo-align's --format words: fasta clustal phylip phylip-relaxed nexus stockholm.
std::optional<Format> outputFormatNamed(const QString& word);
QStringList outputFormatWords();
// The output format a file name's suffix asks for (.fa .fas .fasta, .aln .clustal,
// .phy .phylip, .nex .nexus, .sto .stk .stockholm), case ignored.
std::optional<Format> formatForSuffix(const QString& fileName);
// The suffix a saved file of this output format gets ("fas", "aln", ...).
QString suffixFor(Format format);
// "Clustal alignment (*.aln *.clustal)" and the like, one per output format.
QString fileFilterFor(Format format);
// The filters of every output format, FASTA first, separated by ";;".
QString fileFilters();
// The Open dialog's filters: "Sequences (*.fa ...)" (FASTA, GenBank, EMBL,
// FASTQ), "Alignments (*.aln ...)" (the written formats, FASTA too) and
// "All Files (*)", separated by ";;".
QString openFileFilters();
// The output format a saved file gets: its name's suffix says, except that
// the filter chosen tells strict from relaxed PHYLIP and stands in for a
// suffix that names no format. FASTA when neither says.
Format formatForSave(const QString& fileName, const QString& chosenFilter);

// The format of a text from its first line; only a first line that no format
// starts with is taken for what the file name's suffix says (.gb, .embl, .fq,
// .aln, .sto, .phy, .nex, ...), so that its reader can say what is wrong (.fa,
// .fas, .fasta, .faa, .fna: FASTA, as before, and MAFFT says what it finds).
// Nothing for an unknown format. No content yet (blank lines) counts as FASTA.
std::optional<Format> detectFormat(QByteArrayView prefix, const QString& fileName = {});

struct Converted {
    QByteArray fasta;
    Format format = Format::Fasta;
    // What the reading changed or found that the user should know ("Note: ..."
    // lines): names that occur more than once, for instance.
    QStringList notes;
};
// The FASTA that MAFFT is given for `text` (line feeds only): FASTA as it is,
// every other format converted, alignment gaps removed. ValueError naming the
// file, the line and what is wrong; for an unknown format, the formats read.
Converted toFasta(const QByteArray& text, const QString& fileName);
// The same with the alignment's gaps kept: what an aligned file holds.
Converted readAligned(const QByteArray& text, const QString& fileName);
// Reads the file ("-": standard input) once; NUL bytes refused as binary.
Converted toFasta(const QString& path);
// The run's input: `source` ("-": standard input) read once and written to
// `destination` as toFasta gives it; FASTA keeps its bytes (line ends normalised).
struct InputReading {
    Format format = Format::Fasta;
    QStringList notes;  // as Converted's
};
InputReading convertInput(const QString& source, const QString& destination);

// Whether a file of `format` is an alignment whatever it holds: Clustal,
// Stockholm, PHYLIP and NEXUS. A FASTA file is one only when its rows say so.
bool holdsAlignment(Format format);

// False only for a regular file whose first bytes are not FASTA as MAFFT takes
// it (or nothing yet), a byte-order mark or gzip's included: a pipe is left unread.
bool isFastaFile(const QString& path);
// Whether a text's first bytes are UTF-8's byte-order mark or gzip's: the
// readers see through them (toFasta), MAFFT and the views do not.
bool needsDecoding(QByteArrayView prefix);

// The ValueError formatAlignment would raise for the names of `fasta` (an
// input's, before its run; MAFFT keeps the names).
void checkNames(Format format, const QByteArray& fasta);
// The alignment (FASTA, as MAFFT writes it) in `format`. `method` is the strategy
// name the Clustal header gives ("FFT-NS-2"). ValueError when the format's names
// would mix up taxa (cut names that collide, for instance).
QByteArray formatAlignment(Format format, const QByteArray& alignment, const QString& method = {});
// The same as a writer for SaveTarget::save or saveFile, the output never held
// whole: every check is made (and f2cl run where it must be) before it returns.
Producer alignmentWriter(Format format, const QByteArray& alignment, const QString& method = {});
// The same, saved to `destination` (see saveFile).
void writeAlignment(Format format, const QByteArray& alignment, const QString& destination,
                    const QString& method = {});

}  // namespace stelvane::tandelo
