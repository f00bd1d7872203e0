// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/clustalphylip.h"

#include "stelvane/tandelo/core/formats/f2cl.h"
#include "stelvane/tandelo/core/formats/f2clrows.h"

#include <array>
#include <cstring>
#include <initializer_list>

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
    if (rows.count() > 0) rows.copy(0, 0, width, first.data());
    for (char& c : first) c = char(alphabet.upper[uchar(c)]);
    // Row by row, each column keeps what still holds for all its residues.
    for (qsizetype j = 0; j < rows.count(); ++j) {
        rows.eachPiece(j, [&](qsizetype column, const char* piece, qsizetype n) {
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

void put(char*& out, QByteArrayView bytes) {
    if (bytes.isEmpty()) return;  // an empty view may have no data at all
    std::memcpy(out, bytes.data(), size_t(bytes.size()));
    out += bytes.size();
}

void putPadded(char*& out, QByteArrayView bytes, qsizetype width) {
    put(out, bytes);
    std::memset(out, ' ', size_t(width - bytes.size()));
    out += width - bytes.size();
}

}  // namespace

// Every row's line of a block has the same length, so the output is laid out
// first and each row written whole from one copy of it, block after block:
// its residues are read once, in order.
struct Layout {
    std::vector<qsizetype> start, line;  // per block: its first row's line, a line's length
    qsizetype size = 0;
};

QByteArray writeMafftClustal(const QByteArray& alignment, const QString& method) {
    const auto rows = F2clRows::read(alignment);
    if (!rows) return runF2cl(alignment, {"-n", "-1", "-c", method, "-N"});
    constexpr qsizetype kName = 15, kBlock = 60;
    const QByteArray header =
        "CLUSTAL format alignment by MAFFT " + method.toUtf8() + " (v" + f2clVersion() + ")\n\n";
    const QByteArray marks = clustalMarks(*rows);
    const qsizetype width = rows->width(), count = rows->count();
    Layout layout{{}, {}, header.size()};
    for (qsizetype pos = 0; pos < width; pos += kBlock) {
        layout.start.push_back(layout.size + 1);  // after the blank line
        layout.line.push_back(kName + 1 + std::min(kBlock, width - pos) + 1);
        layout.size += 1 + (count + 1) * layout.line.back();  // the rows, then the marks
    }
    QByteArray out(layout.size, Qt::Uninitialized), row(width, ' ');
    char* at = out.data();
    put(at, header);
    for (qsizetype j = 0; j <= count; ++j) {
        if (j < count) rows->copy(j, 0, width, row.data());
        const char* residues = j < count ? row.constData() : marks.constData();
        for (size_t block = 0; block < layout.start.size(); ++block) {
            at = out.data() + layout.start[block] + j * layout.line[block];
            if (j == 0) at[-1] = '\n';
            putPadded(at, j < count ? rows->cutName(j, kName) : QByteArrayView(), kName + 1);
            put(at, QByteArrayView(residues + qsizetype(block) * kBlock,
                                   layout.line[block] - kName - 2));
            *at = '\n';
        }
    }
    return out;
}

QByteArray writeMafftPhylip(const QByteArray& alignment) {
    const auto rows = F2clRows::read(alignment);
    if (!rows) return runF2cl(alignment, {"-n", "-1", "-y"});
    constexpr qsizetype kName = 10, kBlock = 50, kGroup = 10;
    const qsizetype width = rows->width(), count = rows->count();
    const QByteArray header =
        ' ' + QByteArray::number(count) + ' ' + QByteArray::number(width) + '\n';
    Layout layout{{}, {}, header.size()};
    for (qsizetype pos = 0; pos < width; pos += kBlock) {
        const qsizetype columns = std::min(kBlock, width - pos);
        layout.start.push_back(layout.size);
        layout.line.push_back(kName + (columns + kGroup - 1) / kGroup + columns + 1);
        layout.size += count * layout.line.back() + 1;  // the rows, then a blank line
    }
    QByteArray out(layout.size, Qt::Uninitialized), row(width, ' ');
    char* at = out.data();
    put(at, header);
    for (qsizetype j = 0; j < count; ++j) {
        rows->copy(j, 0, width, row.data());
        for (size_t block = 0; block < layout.start.size(); ++block) {
            at = out.data() + layout.start[block] + j * layout.line[block];
            putPadded(at, block == 0 ? rows->cutName(j, kName) : QByteArrayView(), kName);
            const qsizetype pos = qsizetype(block) * kBlock, end = std::min(pos + kBlock, width);
            for (qsizetype group = pos; group < end; group += kGroup) {
                *at++ = ' ';
                put(at, QByteArrayView(row.constData() + group, std::min(kGroup, end - group)));
            }
            *at = '\n';
        }
    }
    for (size_t block = 0; block < layout.start.size(); ++block)
        out[layout.start[block] + count * layout.line[block]] = '\n';
    return out;
}

}  // namespace stelvane::tandelo::formats
