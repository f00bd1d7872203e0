// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An alignment as MAFFT writes it, read in place for the writers: a record is
// its header line after '>' and the lines up to the next header, each without
// the blanks and tabs at its ends (as parseFasta gives it). Rows laid out in
// lines of one length are not copied; the text must outlive them.
//
//   const AlignedRows rows(alignment);
//   rows.row(0).copy(0, 60, out);   // the first row's first 60 columns

#include "stelvane/common/io/chunkwriter.h"
#include "stelvane/tandelo/core/formats/linedrow.h"

#include <QByteArray>
#include <deque>
#include <vector>

namespace stelvane::tandelo::formats {

class AlignedRows {
public:
    explicit AlignedRows(const QByteArray& fasta);

    qsizetype count() const { return qsizetype(rows_.size()); }
    const LinedRow& row(qsizetype i) const { return rows_[size_t(i)]; }
    const std::vector<QByteArray>& names() const { return names_; }
    void rename(std::vector<QByteArray> names) { names_ = std::move(names); }

private:
    std::vector<QByteArray> names_;
    std::vector<LinedRow> rows_;
    std::deque<QByteArray> compacted_;  // rows whose lines vary in length or carry blanks
};

// One line per row: its name, blanks to two past the longest name, its residues.
void writeNamedRows(const AlignedRows& alignment, ChunkWriter& out);

}  // namespace stelvane::tandelo::formats
