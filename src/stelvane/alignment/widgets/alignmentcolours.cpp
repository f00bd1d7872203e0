// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/widgets/alignmentcolours.h"

#include <cstring>

namespace stelvane::widgets {

namespace {

// Turns a scheme, a palette and the model's column statistics into lookup tables, so that painting
// a cell comes down to an index. The constructor fills table_ in blocks of 256 entries, one block
// per identity level, and for percent identity also records the consensus and a level for each
// column. indices() then maps a row's bytes to table positions by the same rule as tableIndex() in
// the header, so the two must change together. Zero can mark "no colour" because qRgb() sets alpha
// to 255 and so cannot return it.
constexpr QRgb kNoColour = 0;

// Light enough for black letters to read on every one of them.
const std::array<std::pair<const char*, QRgb>, 8> kResidueClasses{{
    {"AILMFWV", qRgb(0x86, 0xa8, 0xf0)},  // hydrophobic: blue
    {"KR", qRgb(0xf0, 0x6e, 0x64)},       // positive: red
    {"DE", qRgb(0xd8, 0x7a, 0xd8)},       // negative: magenta
    {"NQST", qRgb(0x6e, 0xd0, 0x6e)},     // polar: green
    {"C", qRgb(0xf4, 0xa8, 0xc0)},        // cysteine: pink
    {"G", qRgb(0xf4, 0xa6, 0x50)},        // glycine: orange
    {"P", qRgb(0xe6, 0xd8, 0x40)},        // proline: yellow
    {"HY", qRgb(0x60, 0xd0, 0xd4)},       // aromatic: cyan
}};

const std::array<std::pair<const char*, QRgb>, 4> kNucleotides{{
    {"A", qRgb(0x6e, 0xd0, 0x6e)},   // green
    {"C", qRgb(0x86, 0xa8, 0xf0)},   // blue
    {"G", qRgb(0xf4, 0xa6, 0x50)},   // orange
    {"TU", qRgb(0xf0, 0x6e, 0x64)},  // red
}};

template <size_t N>
QRgb lookUp(const std::array<std::pair<const char*, QRgb>, N>& classes, char letter) {
    // Clearing bit 0x20 folds lower case onto upper: 'k' (0x6b) becomes 'K' (0x4b). Bytes 0 and
    // 0x20 both become 0, which strchr would find as the terminator of the first string, hence the
    // test of upper below.
    const char upper = char(letter & 0xdf);
    for (const auto& [letters, colour] : classes)
        if (upper && std::strchr(letters, upper)) return colour;
    return kNoColour;
}

// Darker for columns that agree more; levels 1..3 from 40 %, 60 % and 80 %.
const std::array<QRgb, 4> kIdentity{kNoColour, qRgb(0xc8, 0xd0, 0xf4), qRgb(0x90, 0xa0, 0xe8),
                                    qRgb(0x50, 0x64, 0xd4)};

// Mixes each channel separately, from all a at t = 0 to all b at t = 1, and cuts off fractions:
// white and black at 0.13 give 255 * 0.87 = 221.85, so 221.
QRgb blend(const QColor& a, const QColor& b, double t) {
    return qRgb(int(a.red() * (1 - t) + b.red() * t), int(a.green() * (1 - t) + b.green() * t),
                int(a.blue() * (1 - t) + b.blue() * t));
}

}  // namespace

QString schemeName(AlignmentScheme scheme, ColumnStatistics::Alphabet alphabet) {
    switch (scheme) {
        case AlignmentScheme::Residues:
            return alphabet == ColumnStatistics::Alphabet::Nucleotide
                       ? QStringLiteral("Nucleotides")
                       : QStringLiteral("Residue classes");
        case AlignmentScheme::PercentIdentity:
            return QStringLiteral("Percent identity");
        case AlignmentScheme::None:
            break;
    }
    return QStringLiteral("None");
}

QRgb AlignmentColours::residueClass(char letter) {
    return lookUp(kResidueClasses, letter);
}
QRgb AlignmentColours::nucleotide(char letter) {
    return lookUp(kNucleotides, letter);
}

AlignmentColours::AlignmentColours(AlignmentScheme scheme, const AlignmentModel& model,
                                   const QPalette& palette)
    : plain_(palette.color(QPalette::Base).rgb()),
      plainText_(palette.color(QPalette::Text).rgb()),
      gap_(blend(palette.color(QPalette::Base), palette.color(QPalette::Text), 0.13)),
      bars_(blend(palette.color(QPalette::Base), palette.color(QPalette::Highlight), 0.7)) {
    const bool nucleotides = model.statistics().alphabet == ColumnStatistics::Alphabet::Nucleotide;
    // Percent identity needs a block for each level, 4 * 256 = 1024 entries; under the other
    // schemes a colour does not depend on the column, so 256 do.
    const int levels = scheme == AlignmentScheme::PercentIdentity ? 4 : 1;
    table_.assign(size_t(levels) * 256, Entry{plain_, plainText_});
    for (int level = 0; level < levels; ++level) {
        for (int byte = 0; byte < 256; ++byte) {
            Entry& entry = table_[size_t(level) * 256 + byte];
            const char cell = char(byte);
            // Stays kNoColour under None and at identity level 0, which leaves the entry with the
            // plain colours assigned above.
            QRgb colour = kNoColour;
            if (scheme == AlignmentScheme::Residues)
                colour = nucleotides ? nucleotide(cell) : residueClass(cell);
            else if (scheme == AlignmentScheme::PercentIdentity)
                colour = kIdentity[size_t(level)];
            // Tested before the colour, so a gap looks the same under every scheme and level.
            // White letters go with level 3 alone, the darkest shade.
            if (AlignmentModel::isGap(cell))
                entry = {gap_, blend(QColor(gap_), plainText_, 0.5)};
            else if (colour != kNoColour)
                entry = {colour, level == 3 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)};
        }
    }
    // Leaves levels_ empty, which indices() and tableIndex() take to mean that the byte itself is
    // the index.
    if (levels == 1) return;
    const ColumnStatistics& stats = model.statistics();
    consensus_ = stats.consensus;
    levels_.resize(stats.share.size());
    for (size_t c = 0; c < levels_.size(); ++c) {
        const float share = stats.share[c];
        // A share on a threshold gets the higher level: 0.8 gives 3, 0.65 gives 2, 0.39 gives 0.
        levels_[c] = share >= 0.8F ? 3 : share >= 0.6F ? 2 : share >= 0.4F ? 1 : 0;
    }
}

// A frame asks for a row at a time; without levels the index is the byte.
void AlignmentColours::indices(const char* cells, int first, int end, int* out) const {
    // Read as unsigned, since a plain char may be signed and bytes from 0x80 up would then give
    // negative indices.
    const auto* bytes = reinterpret_cast<const unsigned char*>(cells);
    if (levels_.empty()) {
        for (int c = first; c < end; ++c) *out++ = bytes[c];
        return;
    }
    const auto* consensus = reinterpret_cast<const unsigned char*>(consensus_.constData());
    const unsigned char* levels = levels_.data();
    // Columns count from the start of the row, while out fills from its own start. With consensus
    // 'A' and level 2, 'a' (97) folds to 65, agrees, and gets 2 * 256 + 97 = 609; a cell that
    // disagrees keeps its byte and so falls in the level 0 block.
    for (int c = first; c < end; ++c) {
        const bool agrees = (bytes[c] & 0xdf) == consensus[c];
        *out++ = agrees ? levels[c] * 256 + bytes[c] : bytes[c];
    }
}

}  // namespace stelvane::widgets
