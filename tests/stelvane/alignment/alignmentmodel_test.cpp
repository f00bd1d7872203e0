// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Reading aligned FASTA into the compact model, and the columns' statistics.
#include "stelvane/alignment/alignmentmodel.h"
#include "stelvane/alignment/alignmentreader.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/farhalf.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace stelvane;

namespace {

struct ReadCase {
    const char* name;
    QByteArray text;
    QStringList names;
    QList<QByteArray> rows;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class Reading : public ::testing::TestWithParam<ReadCase> {};

void expectRows(const AlignmentModel& model, const ReadCase& c) {
    ASSERT_TRUE(model.isAligned()) << model.problem().toStdString();
    ASSERT_EQ(model.rowCount(), c.rows.size());
    EXPECT_EQ(model.columnCount(), c.rows.value(0).size());
    for (int r = 0; r < model.rowCount(); ++r) {
        EXPECT_EQ(model.name(r), c.names[r]);
        EXPECT_EQ(model.row(r).toByteArray(), c.rows[r]);
    }
}

}  // namespace

TEST_P(Reading, GivesEachRowAsWrittenWithoutLineBreaks) {
    expectRows(*AlignmentModel::fromBytes(GetParam().text), GetParam());
}

// Chunks end anywhere, inside a header, a row or a CR LF pair.
TEST_P(Reading, GivesTheSameRowsWhenTheBytesArriveOneByOne) {
    AlignmentReader reader;
    for (char ch : GetParam().text) reader.feed(QByteArrayView(&ch, 1));
    expectRows(*reader.finish(), GetParam());
}

// Longer lines are taken whole where they hold nothing but cells; chunk ends
// fall inside them, just before their line feeds and just after.
TEST_P(Reading, GivesTheSameRowsInChunksOfAnySize) {
    for (const qsizetype size : {2, 7, 15, 16, 17, 61}) {
        SCOPED_TRACE(size);
        AlignmentReader reader;
        const QByteArray& text = GetParam().text;
        for (qsizetype at = 0; at < text.size(); at += size)
            reader.feed(QByteArrayView(text).sliced(at, std::min(size, text.size() - at)));
        expectRows(*reader.finish(), GetParam());
    }
}

namespace {
const QByteArray kSixty = QByteArray("ACDEFGHIKLMNPQRSTVWY-").repeated(3).left(60);
const QByteArray kTwenty = QByteArray("MKV-LA").repeated(4).left(20);
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    MafftOutput, Reading,
    ::testing::Values(
        ReadCase{"Wrapped",
                 ">a one\nAC-D\nEF\n>b two\nACGD\n-F\n",
                 {"a one", "b two"},
                 {"AC-DEF", "ACGD-F"}},
        ReadCase{"CrLf", ">a\r\nAC\r\nGT\r\n>b\r\nA-\r\nGT\r\n", {"a", "b"}, {"ACGT", "A-GT"}},
        ReadCase{"LowerCaseKept", ">x\nacgt\n>y\nac-t\n", {"x", "y"}, {"acgt", "ac-t"}},
        // MAFFT writes an empty input sequence as a row of gaps.
        ReadCase{"EmptySequence", ">a\nacgt-\n>b\n-----\n", {"a", "b"}, {"acgt-", "-----"}},
        ReadCase{"NoFinalLineEnd", ">a\nAC\n>b\nA-", {"a", "b"}, {"AC", "A-"}},
        ReadCase{"BlankLinesAndSpaces", "\n>a\nA C\n\n>b\t\nA-\n", {"a", "b"}, {"AC", "A-"}},
        ReadCase{"LongLines",
                 ">a\n" + kSixty + "\n" + kTwenty + "\n>b\n" + kTwenty + "\n" + kSixty + "\n",
                 {"a", "b"},
                 {kSixty + kTwenty, kTwenty + kSixty}},
        ReadCase{"LongLinesWithCrLfTabsAndBlanks",
                 ">a\r\n" + kSixty + "\r\n" + kTwenty.left(9) + " " + kTwenty.mid(9) + "\n>b\n" +
                     kTwenty + "\t\n" + kSixty + "\r\n",
                 {"a", "b"},
                 {kSixty + kTwenty, kTwenty + kSixty}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlignmentModel, SaysWhyTextIsNoAlignment) {
    const auto unequal = AlignmentModel::fromBytes(">a\nACGT\n>b\nACG\n>c\nACGT\n");
    EXPECT_FALSE(unequal->isAligned());
    EXPECT_EQ(unequal->problem(),
              "The rows have unequal lengths ('b' has 3 columns, 'a' has 4), so this is not an "
              "alignment; it is shown as text.");
    EXPECT_EQ(unequal->columnCount(), 0);
    EXPECT_EQ(unequal->rowCount(), 3);  // still there for whoever shows the text

    EXPECT_EQ(AlignmentModel::fromBytes("ACGT\n>a\nACGT\n")->problem(),
              "The text does not start with a '>' header line, so it is not FASTA; it is "
              "shown as text.");
    EXPECT_EQ(AlignmentModel::fromBytes("")->problem(), "The text holds no sequences.");
    EXPECT_EQ(AlignmentModel::fromBytes(">a\n>b\n")->columnCount(), 0);
}

TEST(AlignmentModel, CountsEachColumnsMostCommonLetterWithoutCaseOrGaps) {
    const auto model = AlignmentModel::fromBytes(">1\nMKv-W\n>2\nmKV-W\n>3\nMRL-A\n>4\nAKV-W\n");
    const ColumnStatistics& stats = model->statistics();
    EXPECT_EQ(stats.consensus, "MKV-W");
    const std::vector<float> shares{0.75F, 0.75F, 0.75F, 0.0F, 0.75F};
    EXPECT_EQ(stats.share, shares);
    EXPECT_EQ(stats.alphabet, ColumnStatistics::Alphabet::Protein);

    // Gaps count as rows that lack the residue; a tie goes to the earlier letter.
    const auto gapped = AlignmentModel::fromBytes(">1\nG\n>2\nc\n>3\n-\n>4\n-\n");
    EXPECT_EQ(gapped->statistics().consensus, "C");
    EXPECT_EQ(gapped->statistics().share, std::vector<float>{0.25F});
    EXPECT_EQ(gapped->statistics().alphabet, ColumnStatistics::Alphabet::Nucleotide);
}

// Large enough to be counted in parts on several threads: every row still counts once.
TEST(AlignmentModel, CountsALargeAlignmentInPartsAsAWhole) {
    const int rows = 3001, columns = 1500;
    QByteArray cells;
    cells.reserve(qsizetype(rows) * columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) cells += r % 4 == 0 ? 'W' : char('A' + c % 20);
    const ColumnStatistics stats = ColumnStatistics::compute(cells.constData(), rows, columns);
    ASSERT_EQ(stats.consensus.size(), columns);
    for (int c : {0, 1, 777, columns - 1}) {
        EXPECT_EQ(stats.consensus[c], char('A' + c % 20)) << c;
        EXPECT_FLOAT_EQ(stats.share[size_t(c)], 2250.0F / 3001.0F) << c;
    }
}

// Sixteen cells are passed over at once when they hold no letter, counted
// whole when they hold nothing else, and letter by letter otherwise: every mix,
// and a row that ends partway through sixteen, counts as one cell at a time.
TEST(AlignmentModel, CountsLettersAmongGapsAndSignsAsCellByCell) {
    const QByteArray kinds = "AaCcWw--------..**X?\xe1\x80";
    for (const int columns : {16, 37, 64, 101}) {
        const int rows = 57;
        QByteArray cells;
        quint32 state = 12345;
        for (int i = 0; i < rows * columns; ++i) {
            state = state * 1103515245 + 12345;
            // Runs of gaps and runs of letters, as alignments have them.
            const int band = (i / 20) % 3;
            const int pick = int((state >> 16) % quint32(kinds.size()));
            cells += band == 0 ? '-' : band == 1 ? char('A' + pick % 4) : kinds[pick];
        }
        QByteArray consensus(columns, '-');
        std::vector<float> share(size_t(columns), 0.0F);
        for (int c = 0; c < columns; ++c) {
            int counts[26] = {};
            for (int r = 0; r < rows; ++r) {
                const unsigned letter = unsigned(uchar(cells[r * columns + c]) | 0x20) - 'a';
                if (letter < 26) ++counts[letter];
            }
            const int* best = std::max_element(std::begin(counts), std::end(counts));
            if (*best == 0) continue;
            consensus[c] = char('A' + (best - counts));
            share[size_t(c)] = float(*best) / float(rows);
        }
        const ColumnStatistics stats = ColumnStatistics::compute(cells.constData(), rows, columns);
        EXPECT_EQ(stats.consensus, consensus) << columns;
        EXPECT_EQ(stats.share, share) << columns;
    }
}

// Large enough that a second thread touches the far half of the cells while the
// rows come in, in pieces of a fraction of a megabyte: every cell is as written,
// and a read stopped part way leaves nothing running.
TEST(AlignmentModel, ReadsALargeFileCellForCell) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pre");
    const int rows = 20'000, columns = 1'013;
    const auto cellOf = [](int r, int c) { return "ACDEFGHIKLMNPQRSTVWY-"[(r * 7 + c) % 21]; };
    QByteArray text;
    text.reserve(qsizetype(rows) * (columns + columns / 60 + 12));
    for (int r = 0; r < rows; ++r) {
        text += ">s" + QByteArray::number(r) + '\n';
        for (int c = 0; c < columns; ++c) {
            text += cellOf(r, c);
            if (c % 60 == 59 || c == columns - 1) text += '\n';
        }
    }
    ASSERT_GT(text.size(), FarHalf::kFrom);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    const auto model = AlignmentModel::fromFile(path);
    ASSERT_TRUE(model->isAligned()) << model->problem().toStdString();
    ASSERT_EQ(model->rowCount(), rows);
    int wrong = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) wrong += model->cell(r, c) != cellOf(r, c);
    EXPECT_EQ(wrong, 0);

    EXPECT_THROW(
        AlignmentModel::fromFile(path, [](qint64 done, qint64) { return done < (1 << 20); }),
        CancelledError);
}

TEST(AlignmentModel, NumbersResiduesInTheirOwnSequence) {
    const auto model = AlignmentModel::fromBytes(">a\n-AC--.D\n");
    const int expected[] = {0, 1, 2, 0, 0, 0, 3};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(model->residueNumber(0, c), expected[c]) << c;
}

TEST(AlignmentModel, ReadsAFileAsItsBytesWithProgressAndStopsWhenAsked) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pre");
    QByteArray text;
    for (int r = 0; r < 3000; ++r)
        text += ">seq" + QByteArray::number(r) + "\n" + QByteArray(700, 'A') + "\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    qint64 last = 0, total = 0;
    const auto model = AlignmentModel::fromFile(path, [&](qint64 done, qint64 all) {
        EXPECT_GE(done, last);
        last = done;
        total = all;
        return true;
    });
    EXPECT_EQ(last, text.size());
    EXPECT_EQ(total, text.size());
    EXPECT_EQ(model->rowCount(), 3000);
    EXPECT_EQ(model->name(2999), "seq2999");
    EXPECT_LE(model->memoryBytes(), text.size() * 13 / 10);

    EXPECT_THROW(AlignmentModel::fromFile(path, [](qint64 done, qint64) { return done == 0; }),
                 CancelledError);
    EXPECT_THROW(AlignmentModel::fromFile(dir.filePath("missing")), FileError);
}
