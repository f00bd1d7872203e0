// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The writers: an alignment written in each format reads back as the same
// alignment, names cut or joined as the format needs; Clustal and PHYLIP
// names that would collide are refused; the programs that consume the files
// accept them.
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/core/formats/safenames.h"
#include "support/coresupport.h"

#include <gtest/gtest.h>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

using namespace testing_support;

namespace {

QByteArray corpus(const char* name) {
    return readAll(dataFile("formats/") + QLatin1String(name));
}

// A protein alignment as MAFFT writes it, and a DNA one with blanks, quotes and
// punctuation in its names.
QByteArray protein() {
    return corpus("aligned.fa");
}
QByteArray dna() {
    return readAligned(corpus("interleaved.nex"), "t.nex").fasta;
}

using Rows = QList<std::pair<QByteArray, QByteArray>>;
Rows rowsOf(const QByteArray& fasta) {
    Rows rows;
    for (const QByteArray& line : fasta.split('\n')) {
        if (line.startsWith('>'))
            rows.append({line.mid(1), {}});
        else if (!rows.isEmpty())
            rows.last().second += line;
    }
    return rows;
}

// Names as a format keeps them: cut at the first blank and to `cut` characters,
// or with blanks as '_'.
Rows named(Rows rows, int cut, bool underscores, bool capitals) {
    for (auto& [name, sequence] : rows) {
        if (capitals) sequence = sequence.toUpper();
        if (cut > 0)
            name = name.left(
                std::min<qsizetype>(name.indexOf(' ') < 0 ? name.size() : name.indexOf(' '), cut));
        if (underscores) name.replace(' ', '_');
    }
    return rows;
}

struct TripCase {
    const char* name;
    Format format;
    int cut;
    bool underscores;
    bool capitals = false;  // a format whose letter case means nothing
};

class RoundTrip : public ::testing::TestWithParam<TripCase> {};

TEST_P(RoundTrip, ReadsBackAsTheSameAlignment) {
    const TripCase& c = GetParam();
    for (const QByteArray& alignment : {protein(), dna()}) {
        const QByteArray written = formatAlignment(c.format, alignment, "FFT-NS-2");
        const Converted back = readAligned(written, "written." + suffixFor(c.format));
        EXPECT_EQ(rowsOf(back.fasta), named(rowsOf(alignment), c.cut, c.underscores, c.capitals))
            << written.constData();
        EXPECT_EQ(formatName(back.format),
                  formatName(c.format == Format::PhylipRelaxed ? Format::Phylip : c.format));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, RoundTrip,
                         ::testing::Values(TripCase{"Fasta", Format::Fasta, 0, false},
                                           TripCase{"Clustal", Format::Clustal, 15, false},
                                           TripCase{"Phylip", Format::Phylip, 10, false},
                                           TripCase{"PhylipRelaxed", Format::PhylipRelaxed, 0,
                                                    true},
                                           TripCase{"Nexus", Format::Nexus, 0, false, true},
                                           TripCase{"Stockholm", Format::Stockholm, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same alignment in lines of other lengths, with blanks at line ends or
// blank lines between: the writers read rows in place only where the lines
// allow it, and every layout gives the bytes of one line per row.
QByteArray laidOut(const QByteArray& fasta, qsizetype width, const char* lineEnd) {
    QByteArray out;
    for (const auto& [name, sequence] : rowsOf(fasta)) {
        out += '>' + name + '\n';
        for (qsizetype i = 0; i < sequence.size(); i += width)
            out += sequence.mid(i, width) + lineEnd;
    }
    return out;
}

// An alignment whose outputs are several times the writers' buffer.
QByteArray large() {
    QByteArray fasta;
    for (int row = 0; row < 400; ++row) {
        fasta += ">row" + QByteArray::number(row) + " of a large family\n";
        for (int column = 0; column < 1301; ++column)
            fasta += (row * 7 + column * 13) % 11 == 0
                         ? '-'
                         : "ACDEFGHIKLMNPQRSTVWY"[(row + column) % 20];
        fasta += '\n';
    }
    return fasta;
}

struct LayoutCase {
    const char* name;
    QByteArray (*alignment)();
    qsizetype width;
    const char* lineEnd;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, GivesTheBytesOfOneLinePerRow) {
    const LayoutCase& c = GetParam();
    const QByteArray plain = laidOut(c.alignment(), 1 << 20, "\n");
    const QByteArray other = laidOut(plain, c.width, c.lineEnd);
    QTemporaryDir dir;
    for (const Format format : {Format::Clustal, Format::Phylip, Format::PhylipRelaxed,
                                Format::Nexus, Format::Stockholm}) {
        const QByteArray expected = formatAlignment(format, plain, "FFT-NS-2");
        EXPECT_EQ(formatAlignment(format, other, "FFT-NS-2"), expected)
            << qPrintable(formatName(format));
        // Written to a file in pieces, as saved.
        writeAlignment(format, other, dir.filePath("out"), "FFT-NS-2");
        EXPECT_EQ(readAll(dir.filePath("out")), expected) << qPrintable(formatName(format));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, Layout,
                         ::testing::Values(LayoutCase{"ProteinInLinesOfSixty", protein, 60, "\n"},
                                           LayoutCase{"ProteinInLinesOfSeven", protein, 7, "\n"},
                                           LayoutCase{"ProteinInLinesOfOne", protein, 1, "\n"},
                                           LayoutCase{"BlanksAtLineEnds", protein, 13, "  \n"},
                                           LayoutCase{"BlankLinesBetween", dna, 25, "\n\n"},
                                           LayoutCase{"LargeInLinesOfSixty", large, 60, "\n"},
                                           LayoutCase{"LargeInLinesOfSeventy", large, 70, "\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Writers, RefuseCutNamesThatCollideAndPointToTheRelaxedForm) {
    const QByteArray alignment = ">sequence_number_1 first\nAC-GT\n>sequence_number_2\nACGGT\n";
    try {
        formatAlignment(Format::Clustal, alignment);
        FAIL() << "written";
    } catch (const ValueError& error) {
        EXPECT_EQ(error.message(),
                  "Clustal cuts names to 15 characters, which makes 'sequence_number_1 first' "
                  "and 'sequence_number_2' both 'sequence_number' and would mix up their "
                  "sequences. Save as relaxed PHYLIP (full names) instead, or rename the "
                  "sequences.");
    }
    EXPECT_THROW(formatAlignment(Format::Phylip, ">abcdefghij1\nAC\n>abcdefghij2\nAG\n"),
                 ValueError);
    // Also in a text left to f2cl to read.
    EXPECT_THROW(formatAlignment(Format::Phylip, ">abcdefghij1\nA=\n>abcdefghij2\nAG\n"),
                 ValueError);
    EXPECT_NO_THROW(formatAlignment(Format::Clustal, ">abcdefghij1\nAC\n>abcdefghij2\nAG\n"));
    EXPECT_NO_THROW(formatAlignment(Format::PhylipRelaxed, alignment));
    EXPECT_THROW(formatAlignment(Format::Stockholm, ">a b\nAC\n>a_b\nAG\n"), ValueError);
}

// MAFFT keeps a bare '>'. The formats whose rows start with their names
// refuse it before writing a file that reads back with residues for a name;
// in Clustal and PHYLIP, as MAFFT writes them, the name is blanks, and reads
// back as no name.
TEST(Writers, RefuseNamesThatWouldNotReadBack) {
    const QByteArray alignment = ">a\nAC-GT\n>\nACGGT\n";
    for (const Format format : {Format::PhylipRelaxed, Format::Nexus, Format::Stockholm}) {
        try {
            formatAlignment(format, alignment);
            FAIL() << "written: " << formatName(format).toStdString();
        } catch (const ValueError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("The sequence at row 2 has no name, which %1 cannot write. "
                                     "Name it, or save as FASTA, Clustal or PHYLIP.")
                          .arg(formatName(format)));
        }
        EXPECT_THROW(checkNames(format, alignment), ValueError) << formatName(format).toStdString();
    }
    for (const Format format : {Format::Clustal, Format::Phylip})
        EXPECT_EQ(rowsOf(readAligned(formatAlignment(format, alignment), "x").fasta),
                  rowsOf(alignment))
            << formatName(format).toStdString();
    // Stockholm's markup and end lines look like rows named so.
    for (const QByteArray name : {"#=GS", "//end"}) {
        const QByteArray marked = ">a\nAC-GT\n>" + name + "\nACGGT\n";
        EXPECT_THROW(formatAlignment(Format::Stockholm, marked), ValueError) << name.constData();
        EXPECT_THROW(checkNames(Format::Stockholm, marked), ValueError) << name.constData();
        EXPECT_NO_THROW(formatAlignment(Format::PhylipRelaxed, marked)) << name.constData();
    }
}

// Names that end at their first blank take '_' for it; two that become one
// are refused in the format's words. A format that is only read says so.
TEST(Writers, RefuseBlankNamesThatBecomeOneAndFormatsThatAreOnlyRead) {
    const QByteArray alignment = ">a b\nAC-GT\n>a_b\nACGGT\n";
    for (const auto& [format, words] : {std::pair{Format::PhylipRelaxed, "Relaxed PHYLIP"},
                                        std::pair{Format::Stockholm, "Stockholm"}}) {
        const QString expected = QStringLiteral(
                                     "%1 names cannot hold blanks, and with blanks as "
                                     "'_' 'a b' and 'a_b' are both 'a_b'. Rename the "
                                     "sequences.")
                                     .arg(QLatin1String(words));
        for (const auto& write :
             std::vector<std::function<void()>>{[&] { formatAlignment(format, alignment); },
                                                [&] { checkNames(format, alignment); }}) {
            try {
                write();
                FAIL() << "written: " << words;
            } catch (const ValueError& error) {
                EXPECT_EQ(error.message(), expected);
            }
        }
    }
    // NEXUS quotes 'a b', which its readers take for a_b: one taxon.
    EXPECT_THROW(formatAlignment(Format::Nexus, alignment), ValueError);
    for (const Format format : {Format::GenBank, Format::Embl, Format::Fastq}) {
        try {
            formatAlignment(format, alignment);
            FAIL() << "written: " << formatName(format).toStdString();
        } catch (const ValueError& error) {
            EXPECT_EQ(error.message(),
                      formatName(format) + QStringLiteral(" is read, not written."));
        }
        EXPECT_NO_THROW(checkNames(format, alignment));
    }
}

// Rows are found by their headers alone. Here the header `cc` sits where a
// row as long as the first would have a line of residues.
TEST(Writers, FindEveryRowWhereRowsDifferInLength) {
    EXPECT_EQ(
        formatAlignment(Format::Stockholm, ">a\nAAAAA\nBBBBB\n>b\nCCC\n>cc\nDDD\n>d\nEEEEEEEEEE\n"),
        "# STOCKHOLM 1.0\n\na   AAAAABBBBB\nb   CCC\ncc  DDD\nd   EEEEEEEEEE\n//\n");
}

TEST(Writers, NexusSaysWhatTheResiduesAre) {
    EXPECT_TRUE(formatAlignment(Format::Nexus, protein()).contains("DATATYPE=PROTEIN"));
    EXPECT_TRUE(formatAlignment(Format::Nexus, dna()).contains("DATATYPE=DNA"));
    EXPECT_TRUE(
        formatAlignment(Format::Nexus, ">r1\nacgu-n\n>r2\nacguun\n").contains("DATATYPE=RNA"));
    EXPECT_EQ(formatAlignment(Format::Nexus, ">it's a b\nAC-\n>c\nMKV\n"),
              "#NEXUS\n\nBEGIN DATA;\n  DIMENSIONS NTAX=2 NCHAR=3;\n  FORMAT DATATYPE=PROTEIN "
              "MISSING=? GAP=- INTERLEAVE;\n  MATRIX\n'it''s a b'  AC-\nc            MKV\n  ;\n"
              "END;\n");
}

// Small letters, and nothing else, become capitals: at the edges of the range,
// past the bytes moved sixteen at a time, and in a block after the first.
TEST(Writers, NexusWritesSmallLettersAsCapitals) {
    const QByteArray row = QByteArray("`az{@AZ[-*\x80\xe1mk").repeated(5);  // 70 columns
    const QByteArray nexus = formatAlignment(Format::Nexus, ">a\n" + row + "\n");
    const QByteArray capitals = QByteArray("`AZ{@AZ[-*\x80\xe1MK").repeated(5);
    EXPECT_TRUE(nexus.contains("a  " + capitals.left(60) + "\n")) << nexus.constData();
    EXPECT_TRUE(nexus.contains("a  " + capitals.mid(60) + "\n")) << nexus.constData();
}

TEST(Writers, SuffixesAndNamesChooseTheOutputFormat) {
    EXPECT_EQ(formatForSuffix("x/out.FASTA"), Format::Fasta);
    EXPECT_EQ(formatForSuffix("out.clustal"), Format::Clustal);
    EXPECT_EQ(formatForSuffix("out.phylip"), Format::Phylip);
    EXPECT_EQ(formatForSuffix("out.nex"), Format::Nexus);
    EXPECT_EQ(formatForSuffix("out.stk"), Format::Stockholm);
    EXPECT_EQ(formatForSuffix("out.txt"), std::nullopt);
    EXPECT_EQ(outputFormatNamed("phylip-relaxed"), Format::PhylipRelaxed);
    EXPECT_EQ(outputFormatNamed("genbank"), std::nullopt);
}

// The programs the files are for, where this machine has them.
class Consumer : public ::testing::Test {
protected:
    QString need(const char* program) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(program));
        return path;
    }
    // Exit status and output of `program` in a scratch folder holding `file`.
    std::pair<int, QByteArray> run(const QString& program, const QStringList& arguments,
                                   const QByteArray& standardInput = {}) {
        const QString out = dir_.filePath("out.txt");
        FileIO::open(dir_.filePath("in.txt"), "w")->writeBytes(standardInput);
        auto input = FileIO::open(dir_.filePath("in.txt"), "r");
        auto output = FileIO::open(out, "w");
        ChildSpec setup(program, arguments);
        setup.workingDirectory = dir_.path();
        setup.stdinFd = input->fileno();
        setup.stdoutFd = output->fileno();
        setup.stderrFd = output->fileno();
        const int code = ChildProcess::start(setup)->wait();
        output->close();
        return {code, readAll(out)};
    }
    QString write(const char* name, Format format, const QByteArray& alignment) {
        writeAlignment(format, alignment, dir_.filePath(name));
        return dir_.filePath(name);
    }
    QTemporaryDir dir_;
};

#define REQUIRE_PROGRAM(var, name, package)               \
    const QString var = need(name);                       \
    if (var.isEmpty())                                    \
        GTEST_SKIP() << name                              \
            " is not installed (apt-get install " package \
            ", or scripts/install-deps.sh): its reading of our files is not tested";

TEST_F(Consumer, HmmbuildReadsOurStockholm) {
    REQUIRE_PROGRAM(hmmbuild, "hmmbuild", "hmmer");
    for (const QByteArray& alignment : {protein(), dna()}) {
        const QString file = write("family.sto", Format::Stockholm, alignment);
        const auto [code, said] = run(hmmbuild, {"family.hmm", file});
        EXPECT_EQ(code, 0) << said.constData();
        EXPECT_TRUE(said.contains(QByteArray::number(rowsOf(alignment).size())))
            << said.constData();
    }
}

TEST_F(Consumer, IqtreeReadsOurPhylipAndNexus) {
    REQUIRE_PROGRAM(iqtree, "iqtree2", "iqtree");
    for (const auto& [name, format] :
         {std::pair{"family.phy", Format::PhylipRelaxed}, std::pair{"family.nex", Format::Nexus}}) {
        const QString file = write(name, format, dna());
        // Reading and checking the alignment, no tree search.
        const auto [code, said] =
            run(iqtree, {"-s", file, "-m", "JC", "-te", "BIONJ", "-n", "0", "-redo", "-quiet"});
        EXPECT_EQ(code, 0) << name << said.constData();
        const QByteArray log = readAll(file + ".log");
        EXPECT_TRUE(log.contains("Alignment has 5 sequences with 130 columns")) << log.constData();
        // Its own renaming of a quoted name shows that the whole name was read.
        if (format == Format::Nexus) {
            EXPECT_TRUE(log.contains("O'Brien's isolate -> O_Brien_s_isolate")) << log.constData();
        }
    }
}

// MrBayes 3.2 reads no quoted names (NEXUS's way to keep blanks and
// punctuation), so its test gives it names that are NEXUS words.
QByteArray wordNames(const QByteArray& alignment) {
    QByteArray out;
    for (const auto& [name, sequence] : rowsOf(alignment)) {
        QByteArray word = name;
        for (char& c : word)
            if (!std::isalnum(uchar(c))) c = '_';
        out += '>' + word + '\n' + sequence + '\n';
    }
    return out;
}

TEST_F(Consumer, MrBayesExecutesOurNexus) {
    REQUIRE_PROGRAM(mb, "mb", "mrbayes");
    for (const QByteArray& alignment : {wordNames(protein()), wordNames(dna())}) {
        write("family.nex", Format::Nexus, alignment);
        const auto [code, said] = run(mb, {}, "execute family.nex\nquit\n");
        EXPECT_EQ(code, 0) << said.constData();
        EXPECT_TRUE(said.contains("Successfully read matrix")) << said.constData();
        EXPECT_FALSE(said.contains("Error")) << said.constData();
    }
}

}  // namespace

// A Pfam family's names (X/30-374 must be quoted in NEXUS, which MrBayes
// refuses) and names with blanks, quotes and ( ) , : made safe: each program
// reads every row, under the name in the map.
TEST_F(Consumer, MrBayesExecutesOurNexusOfSafeNames) {
    REQUIRE_PROGRAM(mb, "mb", "mrbayes");
    for (const QByteArray& alignment : {protein(), dna()}) {
        write("family.nex", Format::Nexus, safeNames(alignment).fasta);
        const auto [code, said] = run(mb, {}, "execute family.nex\nquit\n");
        EXPECT_EQ(code, 0) << said.constData();
        EXPECT_TRUE(said.contains("Successfully read matrix")) << said.constData();
        EXPECT_FALSE(said.contains("Error")) << said.constData();
    }
}

TEST_F(Consumer, PhymlReadsOurNexusAndPhylipOfSafeNames) {
    // The program itself: Debian's wrapper starts it under mpirun on several processors.
    QString phyml = QStandardPaths::findExecutable("phyml", {"/usr/lib/phyml/bin"});
    if (phyml.isEmpty()) phyml = need("phyml");
    if (phyml.isEmpty()) GTEST_SKIP() << "phyml is not installed (apt-get install phyml)";
    const SafeNames safe = safeNames(dna());
    // PhyML refuses the NEXUS FORMAT's MISSING= and GAP=: its own form leaves them out.
    for (const auto& [name, format] : {std::pair{"family.phy", Format::PhylipRelaxed},
                                       std::pair{"family.nex", Format::NexusPhyml}}) {
        const QString file = write(name, format, safe.fasta);
        const auto [code, said] = run(
            phyml, {"-i", file, "-d", "nt", "-b", "0", "-o", "n", "--no_memory_check", "--quiet"});
        ASSERT_EQ(code, 0) << name << said.constData();
        const QByteArray tree = readAll(file + "_phyml_tree.txt");
        for (const QByteArray& line : safe.map.split('\n')) {
            if (!line.isEmpty()) {
                EXPECT_TRUE(tree.contains(line.split('\t').first() + ':')) << tree.constData();
            }
        }
    }
}

TEST_F(Consumer, FastTreeWritesATreeOfOurSafeNames) {
    REQUIRE_PROGRAM(fasttree, "FastTree", "fasttree");
    const SafeNames safe = safeNames(dna());
    const QString file = write("family.phy", Format::PhylipRelaxed, safe.fasta);
    const auto [code, tree] = run(fasttree, {"-nt", "-quiet", "-nopr", file});
    EXPECT_EQ(code, 0) << tree.constData();
    // One leaf per row, each under its safe name: nothing cut the tree apart.
    EXPECT_EQ(tree.count(','), rowsOf(dna()).size() - 1) << tree.constData();
    for (const QByteArray& line : safe.map.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(tree.contains(line.split('\t').first() + ':')) << tree.constData();
        }
    }
}

TEST(SafeNames, KeepSafeNamesAndNumberThoseThatMeet) {
    const SafeNames safe = safeNames(
        ">X/30-374 a b\nAC\n>X_30_374_a_b\nAG\n>12345\nAT\n>O'Brien (s):1,2\nA-\n"
        ">X/30-374 a b\nCC\n");
    EXPECT_EQ(safe.map,
              "X_30_374_a_b_2\tX/30-374 a b\nX_30_374_a_b\tX_30_374_a_b\nseq_12345\t12345\n"
              "O_Brien__s__1_2\tO'Brien (s):1,2\nX_30_374_a_b_3\tX/30-374 a b\n");
    EXPECT_EQ(safe.renamed, 4);
    EXPECT_EQ(safe.fasta,
              ">X_30_374_a_b_2\nAC\n>X_30_374_a_b\nAG\n>seq_12345\nAT\n"
              ">O_Brien__s__1_2\nA-\n>X_30_374_a_b_3\nCC\n");
}

// The standard header is the one difference from what mafft --clustalout writes.
TEST(Writers, GiveClustalUnderTheStandardHeaderTheSameBlocks) {
    for (const QByteArray& alignment : {protein(), dna()}) {
        QByteArray mafft = formatAlignment(Format::Clustal, alignment, "G-INS-i");
        mafft.replace(0, mafft.indexOf('\n'), "CLUSTAL multiple sequence alignment");
        EXPECT_EQ(formatAlignment(Format::ClustalStandard, alignment, "G-INS-i"), mafft);
    }
    EXPECT_EQ(outputFormatNamed("clustal-standard"), Format::ClustalStandard);
    EXPECT_EQ(formatForSave("x.aln", fileFilterFor(Format::ClustalStandard)),
              Format::ClustalStandard);
    EXPECT_EQ(formatForSave("x.aln", fileFilterFor(Format::Fasta)), Format::Clustal);
}

TEST_F(Consumer, HmmbuildAndClustaloReadOurStandardClustal) {
    REQUIRE_PROGRAM(hmmbuild, "hmmbuild", "hmmer");
    const QString file = write("family.aln", Format::ClustalStandard, protein());
    const auto [code, said] = run(hmmbuild, {"family.hmm", file});
    EXPECT_EQ(code, 0) << said.constData();
    EXPECT_TRUE(said.contains(QByteArray::number(rowsOf(protein()).size()))) << said.constData();
    REQUIRE_PROGRAM(clustalo, "clustalo", "clustalo");
    FileIO::open(dir_.filePath("more.fa"), "w")
        ->writeBytes(">extra1\nSNIRNMSVIAHVDHGKSTLTDSL\n>extra2\nSQRRTFAIISHPDAGKTTLTEKL\n");
    const auto [aligned, told] =
        run(clustalo, {"--profile1", file, "-i", dir_.filePath("more.fa"), "-o", "out.fa"});
    EXPECT_EQ(aligned, 0) << told.constData();
    EXPECT_EQ(readAll(dir_.filePath("out.fa")).count('>'), rowsOf(protein()).size() + 2);
}
