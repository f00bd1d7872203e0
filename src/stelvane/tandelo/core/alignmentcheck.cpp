// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/alignmentcheck.h"

#include "stelvane/alignment/recordscanner.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/tandelo/core/engineerror.h"

#include <QList>
#include <algorithm>
#include <functional>

namespace stelvane::tandelo {

namespace {

// What is wrong with an alignment of `expected` sequences, or nothing.
QString fault(const QByteArray& pre, qsizetype expected) {
    if (pre.isEmpty()) return QStringLiteral("it is empty");
    QList<qsizetype> rows;  // the aligned length of each record
    for (const QByteArray& line : pre.split('\n')) {
        if (line.startsWith('>'))
            rows.append(0);
        else if (!rows.isEmpty())
            rows.last() += line.size();
        else if (!line.isEmpty())
            return QStringLiteral("it does not begin with a header line");
    }
    if (rows.size() != expected)
        return QStringLiteral("it holds %1 of the %2 sequences").arg(rows.size()).arg(expected);
    if (std::adjacent_find(rows.cbegin(), rows.cend(), std::not_equal_to<>()) != rows.cend())
        return QStringLiteral("its rows are not all of one length");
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
