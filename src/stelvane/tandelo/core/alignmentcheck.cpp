// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/alignmentcheck.h"

#include "stelvane/alignment/recordscanner.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/tandelo/core/engineerror.h"

namespace stelvane::tandelo {

namespace {

// What is wrong with an alignment of `expected` sequences, or nothing. One pass
// over the bytes, nothing copied: an alignment of tens of thousands of rows has
// hundreds of thousands of lines.
QString fault(const QByteArray& pre, qsizetype expected) {
    // Tested first because the last check, for a final line feed, would otherwise describe an
    // empty file as cut short.
    if (pre.isEmpty()) return QStringLiteral("it is empty");
    qsizetype records = 0;
    qsizetype first = -1;  // the first record's aligned length
    qsizetype length = 0;  // the current record's so far
    bool uneven = false;
    // Closes the record before a header, and the last one after the loop. The call at the first
    // header has nothing to close. The first length is the measure for the rest, and -1 marks it
    // as not yet known, since 0 is a possible length.
    const auto endRecord = [&] {
        if (records == 0) return;
        if (first < 0)
            first = length;
        else if (length != first)
            uneven = true;
    };
    for (qsizetype at = 0; at < pre.size();) {
        qsizetype end = pre.indexOf('\n', at);
        // A last line without a line feed runs to the end of the text; at then passes the size and
        // the loop ends.
        if (end < 0) end = pre.size();
        if (pre[at] == '>') {
            endRecord();
            ++records;
            length = 0;
        } else if (records > 0) {
            // Counts the bytes of the line as they stand, blanks included, without the line feed.
            length += end - at;
        } else if (end > at) {
            // Empty lines ahead of the first header are let through; text there is not.
            return QStringLiteral("it does not begin with a header line");
        }
        at = end + 1;
    }
    endRecord();
    // The most telling fault is named first. Two records of 2 and 1 bytes are reported as missing
    // sequences when 3 are expected, and as uneven when 2 are.
    if (records != expected)
        return QStringLiteral("it holds %1 of the %2 sequences").arg(records).arg(expected);
    if (uneven) return QStringLiteral("its rows are not all of one length");
    // Catches a cut that fell just before the final line feed, where the count and the lengths
    // still agree.
    if (!pre.endsWith('\n')) return QStringLiteral("its last line is cut short");
    return {};
}

QByteArray readFile(const QString& path) {
    return FileIO::open(path, QStringLiteral("r"))->readAll();
}

}  // namespace

qsizetype countSequences(const QByteArray& fasta) {
    return RecordScanner(fasta).count();
}

// The input is counted before the alignment is opened, so an input without sequences is reported
// as the user's mistake and not as a failed write.
void checkAlignment(const QString& input, const QString& alignment, const QString& directory) {
    const qsizetype expected = countSequences(readFile(input));
    if (expected == 0)
        throw ValueError(QStringLiteral(
            "MAFFT found no sequence in the input. A FASTA file gives each sequence a "
            "header line starting with \">\"; check that the input is FASTA."));
    const QString wrong = fault(readFile(alignment), expected);
    if (wrong.isEmpty()) return;
    throw EngineError(
        QStringLiteral("The alignment MAFFT wrote is incomplete (%1), although MAFFT reported "
                       "success. The disk that holds the working directory %2 is probably "
                       "full, or its quota used up: free some space there, or set TMPDIR to a "
                       "folder on a disk with room, and run again.")
            .arg(wrong, directory));
}

}  // namespace stelvane::tandelo
