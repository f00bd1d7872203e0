// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Damaged files and odd alignments, made at random from a fixed seed: a
// reader either reads a text or refuses it with a ValueError (never another
// exception, never a crash, which the sanitizer build sees), and every
// alignment a writer writes reads back.
#include "stelvane/common/errors.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "support/coresupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <random>

using namespace stelvane;
using namespace stelvane::tandelo;
using namespace testing_support;

namespace {

constexpr Format kOutputs[] = {Format::Clustal, Format::Phylip, Format::PhylipRelaxed,
                               Format::Nexus, Format::Stockholm};

// One of a few edits: a byte changed, the text cut, bytes taken out, a piece
// or a run of one byte put in, a line repeated.
void damage(QByteArray& text, std::mt19937_64& random) {
    static const QByteArray odd("\n\n\r\t -.~*?>@#;[]'\"/=0123456789aZ\x80\xff", 34);
    const qsizetype at = qsizetype(random() % size_t(text.size()));
    switch (random() % 6) {
        case 0:
            text[at] = odd[qsizetype(random() % size_t(odd.size()))];
            break;
        case 1:
            text.truncate(at);
            break;
        case 2:
            text.remove(at, qsizetype(1 + random() % 40));
            break;
        case 3:
            text.insert(at, text.mid(qsizetype(random() % size_t(text.size())),
                                     qsizetype(1 + random() % 200)));
            break;
        case 4:
            text.insert(at, QByteArray(qsizetype(1 + random() % 300),
                                       odd[qsizetype(random() % size_t(odd.size()))]));
            break;
        default:
            if (const qsizetype end = text.indexOf('\n', at); end > 0)
                text.insert(end + 1, text.mid(at, end + 1 - at));
    }
}

}  // namespace

TEST(DamagedFiles, AreReadOrRefusedWithAMessage) {
    std::vector<std::pair<QString, QByteArray>> corpus;
    const QDir folder(dataFile("formats"));
    for (const QString& name : folder.entryList(QDir::Files))
        if (!name.contains(QLatin1String("expected")))
            corpus.emplace_back(name, readAll(folder.filePath(name)));
    ASSERT_GE(corpus.size(), 9u);
    std::mt19937_64 random(20261218);
    int read = 0;
    for (int round = 0; round < 1500; ++round) {
        auto [name, text] = corpus[random() % corpus.size()];
        for (int edits = 1 + int(random() % 6); edits > 0 && !text.isEmpty(); --edits)
            damage(text, random);
        try {
            const Converted converted = round % 2 ? toFasta(text, name) : readAligned(text, name);
            ++read;
            // Text that MAFFT would never write may be refused in any way.
            for (const Format format : kOutputs) try {
                    (void)formatAlignment(format, converted.fasta);
                } catch (const Error&) {
                }
        } catch (const ValueError&) {
        } catch (const std::exception& error) {
            ADD_FAILURE() << "round " << round << ", " << name.toStdString() << ": "
                          << error.what();
        }
    }
    EXPECT_GT(read, 100);  // the damage leaves some texts readable
}

// Names of any bytes but line ends, letters of both cases, rows in lines of
// any length: what MAFFT may write.
TEST(OddAlignments, ReadBackFromEveryFormatTheyAreWrittenIn) {
    static const QByteArray nameBytes("abcXYZ019 _-'\"();,:=[]{}|/\\.*?!@#$%^&~`+<>\t\x80\xe9");
    static const QByteArray residues("ACDEFGHIKLMNPQRSTVWYacgtuXBZJOU-----");
    std::mt19937_64 random(1218);
    for (int round = 0; round < 60; ++round) {
        const int rows = 1 + int(random() % 40), width = 1 + int(random() % 300);
        const qsizetype line = qsizetype(1 + random() % 80);
        QByteArray alignment;
        for (int row = 0; row < rows; ++row) {
            QByteArray name = random() % 3 ? QByteArray() : "s" + QByteArray::number(row);
            for (int n = int(random() % 30); n > 0; --n)
                name += nameBytes[qsizetype(random() % size_t(nameBytes.size()))];
            QByteArray sequence;
            for (int column = 0; column < width; ++column)
                sequence += residues[qsizetype(random() % size_t(residues.size()))];
            alignment += '>' + name + '\n';
            for (qsizetype at = 0; at < width; at += line)
                alignment += sequence.mid(at, line) + '\n';
        }
        for (const Format format : kOutputs) {
            QByteArray written;
            try {
                written = formatAlignment(format, alignment);
            } catch (const ValueError&) {
                continue;  // names the format would mix up or cannot hold
            }
            try {
                const Converted back = readAligned(written, QStringLiteral("back"));
                EXPECT_EQ(back.fasta.count("\n>") + back.fasta.startsWith('>'), rows)
                    << formatName(format).toStdString();
            } catch (const ValueError& error) {
                ADD_FAILURE() << formatName(format).toStdString() << " of round " << round << ": "
                              << error.what();
            }
        }
    }
}
