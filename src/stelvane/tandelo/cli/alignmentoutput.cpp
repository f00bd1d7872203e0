// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/cli/alignmentoutput.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/chunkwriter.h"
#include "stelvane/common/io/savefile.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/tandelo/core/formats/columntrim.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/core/formats/records.h"
#include "stelvane/tandelo/core/formats/safenames.h"
#include "stelvane/tandelo/core/textfile.h"

#include <optional>

namespace stelvane::tandelo {

namespace {

// MAFFT is not there to say what is wrong with a FASTA file, and the records
// start at the first '>': text before it would be dropped unseen.
void refuseTextBeforeRecords(const QByteArray& fasta, const QString& fileName) {
    formats::LineCursor lines(fasta, fileName);
    // The first line that is not blank settles the matter: blank ones are skipped, a '>' line ends
    // the check, and anything else is reported as the error. Text holding only blank lines passes
    // here and is caught by the count of sequences in convertedInput. The '>' is looked for in the
    // line as the cursor gives it, not in the trimmed copy.
    while (const auto line = lines.next()) {
        if (formats::trimmed(*line).isEmpty()) continue;
        if (!line->startsWith('>'))
            lines.fail(
                QStringLiteral("this is neither FASTA (whose records start with '>' and "
                               "a name) nor another format Tandelo reads."));
        return;
    }
}

}  // namespace

QByteArray convertedInput(const Request& options) {
    const QString name =
        options.input == QLatin1String("-") ? QStringLiteral("Standard input") : options.input;
    const Converted read = readAligned(readNormalisedText(options.input), name);
    // Only input taken for FASTA needs this check; for the other formats the FASTA text here is
    // the reader's own product.
    if (read.format == Format::Fasta) refuseTextBeforeRecords(read.fasta, name);
    const qsizetype sequences = qsizetype(formats::fastaHeaders(read.fasta).size());
    if (sequences == 0)
        throw ValueError(QStringLiteral("%1 holds no sequence to convert.").arg(name));
    // Stays 0 when nothing requires aligned rows, that is FASTA written to FASTA without
    // --trim-gappy; the report then leaves out " of N columns".
    qsizetype columns = 0;
    // Any output format but FASTA demands aligned rows, which covers trimming too, so --trim-gappy
    // needs a check of its own only for FASTA output. The count is taken before writeOutput trims.
    if (options.format != Format::Fasta)
        columns = alignedColumns(read.fasta, name,
                                 QStringLiteral("%1 holds an alignment: align the sequences first "
                                                "(tandelo-align without --convert), or convert "
                                                "them to FASTA")
                                     .arg(formatName(options.format)));
    else if (options.trimGappy)
        columns = alignedColumns(read.fasta, name,
                                 QStringLiteral("--trim-gappy removes an alignment's columns: "
                                                "align the sequences first (tandelo-align without "
                                                "--convert)"));
    if (!options.quiet) {
        for (const QString& note : read.notes) printErrLine(note);
        printErrLine(QStringLiteral("Converted: %1 to %2, %3 sequences%4")
                         .arg(formatName(read.format), formatName(options.format))
                         .arg(sequences)
                         .arg(columns ? QStringLiteral(" of %1 columns").arg(columns) : QString()));
    }
    return read.fasta;
}

void writeOutput(const Request& options, QByteArray alignment, const QString& method,
                 SaveTarget* target) {
    // This asks whether a limit was given, not whether it is nonzero, so a limit of 0 still trims.
    if (options.trimGappy) {
        Trimmed trimmed = withoutGappyColumns(alignment, *options.trimGappy);
        if (!options.quiet)
            printErrLine(QStringLiteral("Gappy columns removed: %1 of %2 (gap share above %3)")
                             .arg(trimmed.removed)
                             .arg(trimmed.columns)
                             .arg(*options.trimGappy));
        alignment = std::move(trimmed.fasta);
    }
    // Declared outside the block because the map and the count of renamed sequences are needed
    // after the alignment is written; only the FASTA text is moved out of it.
    std::optional<SafeNames> safe;
    if (options.safeNames) {
        safe = safeNames(alignment);
        alignment = std::move(safe->fasta);
    }
    const Producer writer = alignmentWriter(options.format, alignment, method);
    if (target)
        target->save(writer);
    else
        writeAll(1, writer, QStringLiteral("standard output"));
    // The map comes after the alignment, so an exception while writing that leaves no new map
    // behind. Its name is built on options.output, which parse guarantees is set with
    // --safe-names: "tree.phy" gives "tree.phy.names.tsv". The total reported is the map's count
    // of line feeds, so it holds only while the map has one line per sequence and no heading.
    if (safe) {
        const QString map = options.output + QStringLiteral(".names.tsv");
        saveFile(map, safe->map);
        if (!options.quiet)
            printErrLine(QStringLiteral("Safe names: %1 of %2 changed; %3 maps them back")
                             .arg(safe->renamed)
                             .arg(safe->map.count('\n'))
                             .arg(map));
    }
}

}  // namespace stelvane::tandelo
