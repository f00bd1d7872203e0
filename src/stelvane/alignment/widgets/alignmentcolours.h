// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The colours of an alignment's cells under one scheme: a background and a
// letter colour for every byte (and, for "Percent identity", every column),
// looked up in tables built once, so painting a cell costs one lookup.
//
//   AlignmentColours colours(AlignmentScheme::Residues, *model, view->palette());
//   QRgb fill = colours.background(model->cell(row, column), column);
//   QString label = schemeName(AlignmentScheme::Residues, model->statistics().alphabet);

#include "stelvane/alignment/alignmentmodel.h"

#include <QColor>
#include <QPalette>
#include <array>
#include <memory>

namespace stelvane::widgets {

// Residues: "Residue classes" for proteins, nucleotide colours for DNA and
// RNA, picked from the alignment's alphabet.
enum class AlignmentScheme { Residues, PercentIdentity, None };

// The name the scheme chooser shows.
QString schemeName(AlignmentScheme scheme, ColumnStatistics::Alphabet alphabet);

class AlignmentColours {
public:
    AlignmentColours() = default;
    AlignmentColours(AlignmentScheme scheme, const AlignmentModel& model, const QPalette& palette);

    QRgb background(char cell, int column) const {
        return table_[tableIndex(cell, column)].background;
    }
    QRgb text(char cell, int column) const { return table_[tableIndex(cell, column)].text; }
    // The entries of cells[first, end) into out[0, end - first), for painters
    // that keep something per colour pair; an entry's byte is entry % 256.
    void indices(const char* cells, int first, int end, int* out) const;
    int entries() const { return int(table_.size()); }
    QRgb backgroundAt(int index) const { return table_[size_t(index)].background; }
    QRgb textAt(int index) const { return table_[size_t(index)].text; }
    // The colour of cells that are neither gaps nor coloured, and of the margins.
    QRgb plain() const { return plain_; }
    QRgb plainText() const { return plainText_; }
    QRgb gap() const { return gap_; }
    QRgb bars() const { return bars_; }

    // The colour a scheme gives a residue class, before any palette; tests and
    // legends use it.
    static QRgb residueClass(char letter);
    static QRgb nucleotide(char letter);

private:
    struct Entry {
        QRgb background = 0;
        QRgb text = 0;
    };
    // Identity shades each cell by its column's level; the other schemes have
    // one level only.
    int tableIndex(char cell, int column) const {
        const auto byte = static_cast<unsigned char>(cell);
        if (levels_.empty()) return byte;
        const bool agrees = (byte & 0xdf) == static_cast<unsigned char>(consensus_[column]);
        return agrees ? levels_[size_t(column)] * 256 + byte : byte;
    }

    std::vector<Entry> table_ = std::vector<Entry>(256);
    std::vector<unsigned char> levels_;
    QByteArray consensus_;
    QRgb plain_ = 0, plainText_ = 0, gap_ = 0, bars_ = 0;
};

}  // namespace stelvane::widgets
