// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/clustalphylip.h"

#include "stelvane/tandelo/core/formats/f2cl.h"
#include "stelvane/tandelo/core/formats/f2clrows.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace stelvane::tandelo::formats {

namespace {

constexpr quint32 kStrong = 0x000001ff, kWeak = 0x000ffe00;
constexpr quint32 kNoGap = 1u << 30, kSame = 1u << 31;

// What f2cl knows of each byte: its capital, whether it may be marked at all,
// and the groups (strong bits first, weaker after) its capital belongs to.
struct Alphabet {
    std::array<unsigned char, 256> upper{};
    std::array<bool, 256> marked{};
    std::array<quint32, 256> groups{};
};

Alphabet alphabetFor(bool nucleotides) {
    Alphabet alphabet;
    for (int c = 0; c < 256; ++c)
        alphabet.upper[size_t(c)] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
    const char* letters = nucleotides ? "ACGTU" : "ACDEFGHIKLMNPQRSTVWY";
    for (const char* c = letters; *c; ++c)
        alphabet.marked[uchar(*c)] = alphabet.marked[uchar(*c | 0x20)] = true;
    alphabet.marked[0xff] = true;  // f2cl's toupper(EOF) quirk: 0xff counts as a residue
    auto add = [&](std::initializer_list<const char*> groups, int bit) {
        for (const char* group : groups) {
            for (const char* c = group; *c; ++c)
                for (const char letter : {*c, char(*c | 0x20)})
                    alphabet.groups[uchar(letter)] |= 1u << bit;
            ++bit;
        }
    };
    if (nucleotides) {
        add({"TU"}, 0);
        add({"AG", "CT"}, 9);
    } else {
        add({"STA", "NEQK", "NHQK", "NDEQ", "QHRK", "MILV", "MILF", "HY", "FYW"}, 0);
        add({"CSA", "ATV", "SAG", "STNK", "STPA", "SGND", "SNDEQK", "NDEQHK", "NEQHRK", "FVLIM",
             "HFY"},
            9);
    }
    return alphabet;
}

}  // namespace

QByteArray clustalMarks(const F2clRows& rows) {
    const Alphabet alphabet = alphabetFor(rows.nucleotides());
    const qsizetype width = rows.width();
    std::vector<quint32> state(size_t(width), ~0u);
    std::array<quint32, 256> keep{};
    for (int c = 0; c < 256; ++c)
        keep[size_t(c)] = alphabet.groups[size_t(c)] | (c == '-' || c == ' ' ? 0 : kNoGap);
    QByteArray first(width, ' ');
    if (rows.count() > 0) rows.row(0).copy(0, width, first.data());
    for (char& c : first) c = char(alphabet.upper[uchar(c)]);
    // Row by row, each column keeps what still holds for all its residues. A
    // column with a gap is marked with nothing whatever comes after, so
    // stretches of such columns are passed over once found.
    constexpr qsizetype kStretch = 64, kRowsBetweenLooks = 64;
    std::vector<unsigned char> settled(size_t(width / kStretch + 1), 0);
    auto isSettled = [&](qsizetype from, qsizetype n) {
        for (qsizetype b = from / kStretch; b <= (from + n - 1) / kStretch; ++b)
            if (!settled[size_t(b)]) return false;
        return true;
    };
    for (qsizetype j = 0; j < rows.count(); ++j) {
        if (j % kRowsBetweenLooks == 0)
            for (qsizetype b = 0; b * kStretch < width; ++b) {
                quint32 any = 0;
                for (qsizetype i = b * kStretch; i < std::min(width, (b + 1) * kStretch); ++i)
                    any |= state[size_t(i)];
                settled[size_t(b)] = !(any & kNoGap);
            }
        rows.row(j).eachPiece([&](qsizetype column, const char* piece, qsizetype n) {
            if (isSettled(column, n)) return;
            quint32* at = state.data() + column;
            const char* firsts = first.constData() + column;
            for (qsizetype k = 0; k < n; ++k) {
                const unsigned char c = uchar(piece[k]);
                at[k] &= keep[c] | (alphabet.upper[c] == uchar(firsts[k]) ? kSame : 0);
            }
        });
        for (qsizetype i = rows.length(j); i < width; ++i) state[size_t(i)] &= ~kNoGap;
    }
    QByteArray marks(width, ' ');
    for (qsizetype i = 0; i < width; ++i) {
        const quint32 s = state[size_t(i)];
        if (!(s & kNoGap) || !alphabet.marked[uchar(first[i])]) continue;
        marks[i] = s & kSame ? '*' : s & kStrong ? ':' : s & kWeak ? '.' : ' ';
    }
    return marks;
}

namespace {

// An output f2cl made, handed on as it is.
Producer whole(QByteArray bytes) {
    return [bytes = std::move(bytes)](ChunkWriter& out) { out.append(bytes); };
}

// The names as f2cl cuts them to `length` bytes, each padded with blanks to
// 16 bytes, for one fixed move per row.
QByteArray paddedNames(const F2clRows& rows, qsizetype length) {
    QByteArray names(rows.count() * 16 + 16, ' ');
    for (qsizetype j = 0; j < rows.count(); ++j) {
        const QByteArrayView name = rows.cutName(j, length);
        if (!name.isEmpty()) std::memcpy(names.data() + 16 * j, name.data(), size_t(name.size()));
    }
    return names;
}

// Names that f2cl's cut makes equal are refused, as the text's own names say
// (the rows keep only the cut): found among the rows where they were read.
void refuseCollisions(const std::optional<F2clRows>& rows, const QByteArray& alignment,
                      qsizetype length, const QString& format) {
    if (!rows || rows->cutNamesCollide(length))
        refuseCollidingCutNames(fastaNames(alignment), length, format);
}

std::vector<RowCursor> cursors(const F2clRows& rows) {
    std::vector<RowCursor> found;
    found.reserve(size_t(rows.count()));
    for (qsizetype j = 0; j < rows.count(); ++j) found.emplace_back(rows.row(j));
    return found;
}

// Block after block, as the file reads: each row goes on where its last block
// ended, so nothing of the size of the alignment is made. `header`: the first
// line as f2cl writes it unless given.
Producer clustalWriter(const QByteArray& alignment, const QString& method,
                       const QByteArray& given) {
    auto read = F2clRows::read(alignment);
    refuseCollisions(read, alignment, 15, QStringLiteral("Clustal"));
    if (!read) {
        QByteArray made = runF2cl(alignment, {"-n", "-1", "-c", method, "-N"});
        if (!given.isNull()) made.replace(0, made.indexOf('\n') + 1, given);
        return whole(std::move(made));
    }
    const auto rows = std::make_shared<const F2clRows>(std::move(*read));
    const QByteArray header = (given.isNull() ? "CLUSTAL format alignment by MAFFT " +
                                                    method.toUtf8() + " (v" + f2clVersion() + ")\n"
                                              : given) +
                              '\n';
    const QByteArray marks = clustalMarks(*rows);
    return [alignment, rows, header, marks](ChunkWriter& out) {
        constexpr qsizetype kName = 16, kBlock = 60, kSlack = RowCursor::kSlack;
        const QByteArray names = paddedNames(*rows, kName - 1);
        std::vector<RowCursor> rowAt = cursors(*rows);
        out.append(header);
        for (qsizetype pos = 0; pos < rows->width(); pos += kBlock) {
            const qsizetype columns = std::min(kBlock, rows->width() - pos);
            out.append('\n');
            for (qsizetype j = 0; j < rows->count(); ++j) {
                if (j + RowCursor::kAhead < rows->count())
                    rowAt[size_t(j + RowCursor::kAhead)].prefetch();
                char* at = out.claim(kName + columns + 1 + kSlack);
                std::memcpy(at, names.constData() + 16 * j, kName);
                rowAt[size_t(j)].take(columns, at + kName);
                at[kName + columns] = '\n';
                out.giveBack(kSlack);
            }
            char* at = out.claim(kName + columns + 1);
            std::memset(at, ' ', kName);
            std::memcpy(at + kName, marks.constData() + pos, size_t(columns));
            at[kName + columns] = '\n';
        }
    };
}

}  // namespace

Producer mafftClustalWriter(const QByteArray& alignment, const QString& method) {
    return clustalWriter(alignment, method, {});
}

Producer standardClustalWriter(const QByteArray& alignment, const QString& method) {
    return clustalWriter(alignment, method, "CLUSTAL multiple sequence alignment\n");
}

Producer mafftPhylipWriter(const QByteArray& alignment) {
    auto read = F2clRows::read(alignment);
    refuseCollisions(read, alignment, 10, QStringLiteral("PHYLIP"));
    if (!read) return whole(runF2cl(alignment, {"-n", "-1", "-y"}));
    const auto rows = std::make_shared<const F2clRows>(std::move(*read));
    return [alignment, rows](ChunkWriter& out) {
        constexpr qsizetype kName = 10, kBlock = 50, kGroup = 10, kSlack = RowCursor::kSlack;
        const qsizetype width = rows->width();
        const QByteArray names = paddedNames(*rows, kName);
        std::vector<RowCursor> rowAt = cursors(*rows);
        out.append(' ' + QByteArray::number(rows->count()) + ' ' + QByteArray::number(width) +
                   '\n');
        for (qsizetype pos = 0; pos < width; pos += kBlock) {
            const qsizetype columns = std::min(kBlock, width - pos);
            const qsizetype length = kName + (columns + kGroup - 1) / kGroup + columns + 1;
            for (qsizetype j = 0; j < rows->count(); ++j) {
                if (j + RowCursor::kAhead < rows->count())
                    rowAt[size_t(j + RowCursor::kAhead)].prefetch();
                char* at = out.claim(length + kSlack);
                // Only the first block names its rows; the blank row is past the last.
                std::memcpy(at, names.constData() + 16 * (pos == 0 ? j : rows->count()), 16);
                at += kName;
                for (qsizetype group = 0; group < columns; group += kGroup) {
                    const qsizetype n = std::min(kGroup, columns - group);
                    *at++ = ' ';
                    rowAt[size_t(j)].take(n, at);
                    at += n;
                }
                *at = '\n';
                out.giveBack(kSlack);
            }
            out.append('\n');
        }
    };
}

}  // namespace stelvane::tandelo::formats
