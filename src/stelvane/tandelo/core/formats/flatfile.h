// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The databases' flat files: GenBank and EMBL records, several per file, each
// giving one FASTA record ("accession.version definition") with its sequence.
// The whole file is checked first; its FASTA is then written straight from the
// text, so that no record is copied out on the way (the text is kept).
//
//   const FlatFile file = FlatFile::genBank(text, "u49845.gb");   // ValueError at a bad line
//   file.writeFasta(true, out);                                   // gaps removed

#include "stelvane/common/io/chunkwriter.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace stelvane::tandelo::formats {

struct FlatLayout;

class FlatFile {
public:
    static FlatFile genBank(const QByteArray& text, const QString& fileName);
    static FlatFile embl(const QByteArray& text, const QString& fileName);
    // Wrapped at 60 residues; with `ungap`, without the '-' of the sequences.
    void writeFasta(bool ungap, ChunkWriter& out) const;

private:
    FlatFile(const QByteArray& text, const QString& fileName, const FlatLayout& layout);

    struct Entry {
        qsizetype nameEnd;        // in names_, after the previous entry's
        qsizetype residues, end;  // the lines after ORIGIN (SQ) in the text
    };
    QByteArray text_;
    QByteArray names_;
    std::vector<Entry> entries_;
};

}  // namespace stelvane::tandelo::formats
