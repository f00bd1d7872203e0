// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The readers: each format of the corpus gives the FASTA it must, and a bad or
// truncated file is refused with its line and what is wrong.
#include "stelvane/tandelo/core/formats/formats.h"
#include "support/coresupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace testing_support;

namespace {

QString formatsFile(const char* name) {
    return dataFile("formats/") + QLatin1String(name);
}

struct ReaderCase {
    const char* name;
    const char* input;
    const char* expected;  // the FASTA that MAFFT must be given
    Format format;
};

class Reader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, GivesTheFastaMafftIsGiven) {
    const ReaderCase& c = GetParam();
    const Converted converted = toFasta(formatsFile(c.input));
    EXPECT_EQ(formatName(converted.format), formatName(c.format));
    EXPECT_EQ(converted.fasta, readAll(formatsFile(c.expected)));
}

TEST_P(Reader, KnowsTheFormatFromTheContentAlone) {
    const ReaderCase& c = GetParam();
    const QByteArray text = readAll(formatsFile(c.input));
    EXPECT_EQ(detectFormat(text.first(std::min<qsizetype>(text.size(), 200)), "input.txt"),
              c.format);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, Reader,
    ::testing::Values(
        ReaderCase{"GenBankRecordsWithFeatures", "records.gb", "records.gb.expected.fa",
                   Format::GenBank},
        ReaderCase{"EmblRecord", "record.embl", "record.embl.expected.fa", Format::Embl},
        ReaderCase{"FastqReads", "reads.fq", "reads.expected.fa", Format::Fastq},
        ReaderCase{"ClustalOfThreeBlocks", "clustal.aln", "clustal.expected.fa", Format::Clustal},
        ReaderCase{"StockholmOfTwoBlocks", "twoblocks.sto", "twoblocks.expected.fa",
                   Format::Stockholm},
        ReaderCase{"StrictInterleavedPhylip", "interleaved.phy", "interleaved.phy.expected.fa",
                   Format::Phylip},
        ReaderCase{"RelaxedSequentialPhylip", "sequential-relaxed.phy",
                   "sequential-relaxed.expected.fa", Format::Phylip},
        ReaderCase{"InterleavedNexusWithQuotedNamesAndMatchchar", "interleaved.nex",
                   "interleaved.nex.expected.fa", Format::Nexus},
        ReaderCase{"SequentialNexusDataBlock", "sequential.nex", "sequential.nex.expected.fa",
                   Format::Nexus},
        ReaderCase{"AlignedFastaAsItIs", "aligned.fa", "aligned.expected.fa", Format::Fasta}),
    [](const auto& info) { return std::string(info.param.name); });

// The corpus file cut after `lines` lines, or with line `line` replaced.
QByteArray cut(const char* name, int lines) {
    const QList<QByteArray> all = readAll(formatsFile(name)).split('\n');
    return all.mid(0, lines).join('\n') + '\n';
}
QByteArray changed(const char* name, int line, const QByteArray& text) {
    QList<QByteArray> all = readAll(formatsFile(name)).split('\n');
    all[line - 1] = text;
    return all.join('\n');
}

// A GenBank file whose first record's residue lines run longer than 4 kB
// (read in pieces), with a stray byte in the second's third residue line.
QByteArray longRecordThenStray() {
    QByteArray text = "LOCUS       AB1\nORIGIN\n";
    for (int line = 0; line < 150; ++line) text += "        1 acgtacgtac gtacgtacgt\n";
    return text + "//\nLOCUS       AB2\nORIGIN\n        1 acgt\n       5 acgt\n       9 ac+g\n//\n";
}

struct BadCase {
    const char* name;
    QByteArray text;
    const char* fileName;
    const char* message;
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsRefusedWithItsLine) {
    const BadCase& c = GetParam();
    try {
        toFasta(c.text, QStringLiteral("/some/where/") + QLatin1String(c.fileName));
        FAIL() << "accepted";
    } catch (const ValueError& error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, BadInput,
    ::testing::Values(
        BadCase{"GenBankCutInItsSequence", cut("records.gb", 37), "u.gb",
                "u.gb ends at line 37 before the end ('//') of the record that starts at line "
                "1: the file looks truncated."},
        BadCase{"GenBankWithoutOrigin", changed("records.gb", 34, "BASE COUNT  1 a"), "u.gb",
                "u.gb, line 40: the record that starts at line 1 has no ORIGIN line before its "
                "end"},
        BadCase{"GenBankWithAStrayCharacter",
                changed("records.gb", 36, "       61 acgcat%taa ttackacata"), "u.gb",
                "u.gb, line 36: '%' is not a residue of the sequence"},
        BadCase{"GenBankWithASlashInItsSequence",
                changed("records.gb", 37, "      121 caagac/tga gaagttgccg"), "u.gb",
                "u.gb, line 37: '/' is not a residue of the sequence"},
        BadCase{"GenBankStrayAfterALongRecord", longRecordThenStray(), "u.gb",
                "u.gb, line 158: '+' is not a residue of the sequence"},
        BadCase{"GenBankWithNumbersAlone", "LOCUS       AB1\nORIGIN\n        1\n//\n", "u.gb",
                "u.gb, line 4: the record 'AB1' has no sequence"},
        BadCase{"GenBankSecondRecordNotLocus", changed("records.gb", 41, "LOCAS   AB000263"),
                "u.gb",
                "u.gb, line 41: a GenBank record starts with a LOCUS line, not "
                "'LOCAS   AB000263'"},
        BadCase{"EmblCutBeforeItsEnd", cut("record.embl", 28), "x.embl",
                "x.embl ends at line 28 before the end ('//') of the record that starts at "
                "line 1: the file looks truncated."},
        BadCase{"FastqWithShortQualities", changed("reads.fq", 4, "IIII"), "r.fq",
                "r.fq, line 4: the read 'SRR001666.1 071112_SLXA-EAS1_s_7:5:1:817:345 "
                "length=36' has 36 residues but 4 qualities"},
        BadCase{"FastqCutInItsQualities", cut("reads.fq", 11), "r.fq",
                "r.fq ends at line 11 before all the qualities of the read 'r3': the file "
                "looks truncated."},
        BadCase{"ClustalWithAShortRow", changed("clustal.aln", 12, "A0A498R6E2_9FIR TSSVLQFDYQ"),
                "c.aln",
                "c.aln, line 26: the rows of 'A0A498R6E2_9FIR' hold 142 columns, those of "
                "'A0A452HWX8_9SAU' hold 192"},
        BadCase{"StockholmWithoutItsEnd", cut("twoblocks.sto", 24), "p.sto",
                "p.sto ends at line 24 before the closing '//' line: the file looks truncated."},
        BadCase{"StockholmRowWithoutResidues",
                changed("twoblocks.sto", 12, "A0A452HWX8_9SAUR/30-374"), "p.sto",
                "p.sto, line 12: the Stockholm row 'A0A452HWX8_9SAUR/30-374' has a name "
                "but no residues"},
        BadCase{"PhylipCutInItsLastBlock", cut("interleaved.phy", 16), "t.phy",
                "t.phy ends at line 16 before all 5 taxa have their 130 columns: the file looks "
                "truncated."},
        BadCase{"PhylipWithoutCounts", changed("interleaved.phy", 1, " 5 many"), "t.phy",
                "t.phy, line 1: a PHYLIP file starts with the numbers of taxa and columns"},
        BadCase{"NexusWithoutTheMatrixEnd", cut("interleaved.nex", 30), "t.nex",
                "t.nex ends at line 30 before the matrix's closing ';': the file looks "
                "truncated."},
        BadCase{"NexusWithATaxonTooMany", changed("interleaved.nex", 19, "'Homo erectus'  acgt"),
                "t.nex", "t.nex, line 19: 'Homo erectus' is one taxon more than NTAX=5"},
        BadCase{"NexusWithAnNcharBeyondTheFile",
                changed("interleaved.nex", 11, "  DIMENSIONS NCHAR=13044444444444444;"), "t.nex",
                "t.nex, line 32: the taxon 'Homo sapiens (human)' has 130 columns, not "
                "NCHAR=13044444444444444"},
        BadCase{"NexusWithoutNchar", changed("interleaved.nex", 11, "  DIMENSIONS;"), "t.nex",
                "t.nex, line 13: the block gives no NCHAR= before its MATRIX"},
        BadCase{"NoKnownFormat", QByteArray("\nSequence one: MKVLAAGIV\n"), "notes.txt",
                "notes.txt, line 2: this is not a format Tandelo reads. It reads FASTA, "
                "GenBank, EMBL, FASTQ, Clustal, Stockholm, PHYLIP, NEXUS and PIR, and knows "
                "them by their first line ('>', 'LOCUS', 'ID', '@', 'CLUSTAL', '# STOCKHOLM', "
                "the numbers of taxa and columns, '#NEXUS', '>P1;')."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(Fastq, JoinsAReadOverSeveralLinesAndLeavesTheTextAsItWas) {
    const QByteArray text = "@a x\nACGT\nTT\n+\nIIII\nII\n@b\nGG\n+\nII\n";
    const QByteArray before(text.constData(), text.size());
    EXPECT_EQ(toFasta(text, "r.fq").fasta, ">a x\nACGTTT\n>b\nGG\n");
    EXPECT_EQ(text, before);
}

TEST(AlignedReaders, CountTheGapsTheyLeaveOut) {
    // The second row's first piece is all gaps: no residue reaches MAFFT from
    // it, yet its columns count.
    for (const auto& [text, name] :
         {std::pair<QByteArray, const char*>{
              "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=4; FORMAT INTERLEAVE;\nMATRIX\n"
              "a AC\nb --\na GT\nb AC\n;\nEND;\n",
              "in.nex"},
          {"2 4\na AC\nb --\n\nGT\nAC\n", "in.phy"},
          {"CLUSTAL W\n\na AC\nb --\n\na GT\nb AC\n", "in.aln"}}) {
        EXPECT_EQ(toFasta(text, name).fasta, ">a\nACGT\n>b\nAC\n") << name;
        EXPECT_EQ(readAligned(text, name).fasta, ">a\nACGT\n>b\n--AC\n") << name;
    }
}

// A row's line taken whole, as its words would be one by one: blanks and tabs
// between groups, and a comment that ends the line.
TEST(AlignedReaders, TakeTheWordsOfANexusRowLineTogether) {
    const QByteArray text =
        "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=7; FORMAT INTERLEAVE;\nMATRIX\n"
        "a  AC GT\nb  -- A\tC  [2]\na  A C\t G\nb G T\t-\n;\nEND;\n";
    EXPECT_EQ(toFasta(text, "in.nex").fasta, ">a\nACGTACG\n>b\nACGT\n");
    EXPECT_EQ(readAligned(text, "in.nex").fasta, ">a\nACGTACG\n>b\n--ACGT-\n");
}

// Each setting's value is read on from its name, after any number of words
// before it: reading on must not lose the name's token (the sanitizers see it).
TEST(AlignedReaders, ReadNexusSettingsAfterAnyNumberOfWords) {
    for (int words = 0; words < 40; ++words) {
        const QByteArray text = "#NEXUS\nBEGIN DATA; DIMENSIONS" +
                                QByteArray(" W").repeated(words) +
                                " NTAX=2 NCHAR=3; FORMAT MATCHCHAR=. INTERLEAVE=NO;\nMATRIX\n"
                                "a  ACG\nb  .T-\n;\nEND;\n";
        EXPECT_EQ(toFasta(text, "in.nex").fasta, ">a\nACG\n>b\nAT\n") << words;
    }
}

// Rows read with their gaps get room for the columns the file declares, but
// never more than the file could hold: a wrong count is refused, not allocated.
TEST(AlignedReaders, RefuseDeclaredColumnsBeyondTheFile) {
    const std::pair<const char*, QByteArray> texts[] = {
        {"in.phy", " 2 9223372036854775807\na  ACG\nb  AT-\n"},
        {"in.nex",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=13044444444444444;\nMATRIX\n"
         "a  ACG\nb  AT-\n;\nEND;\n"}};
    for (const auto& [name, text] : texts)
        EXPECT_THROW(readAligned(text, name), ValueError) << name;
}

TEST(FlatFile, KeepsTheGapsOfAnAlignedReading) {
    const QByteArray text = "LOCUS       AB1\nORIGIN\n        1 ac-gt* tt\n//\n";
    EXPECT_EQ(toFasta(text, "in.gb").fasta, ">AB1\nacgt*tt\n");
    EXPECT_EQ(readAligned(text, "in.gb").fasta, ">AB1\nac-gt*tt\n");
}

namespace {

// What the run's input becomes, by the bytes of the file: a file that needs no
// change is read in place, any other is copied with its line ends mended.
struct InputCase {
    const char* name;
    QByteArray file;
    QByteArray infile;  // nothing: refused as binary
};

class RunInput : public ::testing::TestWithParam<InputCase> {};

}  // namespace

TEST_P(RunInput, ReachesMafftWithLineFeedsOnly) {
    const InputCase& c = GetParam();
    QTemporaryDir dir;
    const QString source = dir.filePath("in.txt"), infile = dir.filePath("infile");
    FileIO::open(source, "w")->writeBytes(c.file);
    if (c.infile.isNull()) {
        EXPECT_THROW(convertInput(source, infile), ValueError);
        EXPECT_THROW(toFasta(source), ValueError);
        return;
    }
    convertInput(source, infile);
    EXPECT_EQ(readAll(infile), c.infile);
    EXPECT_EQ(toFasta(source).fasta, c.infile);
    // Onto itself, as a run's child converts the copy made for it: a file
    // truncated under a mapping of it would end the process.
    convertInput(source, source);
    EXPECT_EQ(readAll(source), c.infile);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RunInput,
    ::testing::Values(
        InputCase{"FastaAsItIs", ">a b\nAC-GT\n>c\nACGT\n", ">a b\nAC-GT\n>c\nACGT\n"},
        InputCase{"FastaWithoutItsLastLineFeed", ">a\nAC\n>b", ">a\nAC\n>b\n"},
        InputCase{"FastaWithCarriageReturns", ">a\r\nAC\r>b\r\nGT\r\n", ">a\nAC\n>b\nGT\n"},
        InputCase{"CarriageReturnsOnlyPastTheFirstMebibyte",
                  ">a\n" + QByteArray(3 << 20, 'A') + "\r\n>b\r\nC\r",
                  ">a\n" + QByteArray(3 << 20, 'A') + "\n>b\nC\n"},
        InputCase{"Empty", "", ""}, InputCase{"NulByte", QByteArray(">a\nAC\0GT\n", 9), {}},
        InputCase{"ClustalWithCarriageReturns",
                  "CLUSTAL W\r\n\r\na   AC-GT\r\nb   ACAGT\r\n\r\na   TT\r\nb   T-\r\n",
                  ">a\nACGTTT\n>b\nACAGTT\n"},
        InputCase{"GzipOfFasta", gzipped(">a\r\nAC\n>b\nGT\n"), ">a\nAC\n>b\nGT\n"},
        // BGZF: gzip members one after another, here splitting a record.
        InputCase{"BgzfOfClustal",
                  gzipped("CLUSTAL W\n\na   AC-GT\nb   AC") + gzipped("AGT\n\na   TT\nb   T-\n"),
                  ">a\nACGTTT\n>b\nACAGTT\n"},
        InputCase{"GzipCutShort", gzipped(">a\nACGTACGTAC\n").chopped(6), {}},
        InputCase{"NexusInPlace",
                  "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=4; FORMAT INTERLEAVE;\nMATRIX\n"
                  "'it''s'  AC\nb  AC\n'it''s'  -G\nb  GT\n;\nEND;\n",
                  ">it's\nACG\n>b\nACGT\n"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A sequence line's residues, laid out as the databases and alignments lay
// them out: the readers close up the blanks and digits in runs of any length,
// across the pieces in which they look at a line.
struct ResidueLineCase {
    const char* name;
    QByteArray line;
};

QByteArray residuesOf(const QByteArray& line) {
    QByteArray kept;
    for (const char c : line)
        if (c != ' ' && c != '\t' && !(c >= '0' && c <= '9') && c != '-') kept += c;
    return kept;
}

QByteArray wrapped(const QByteArray& name, const QByteArray& residues) {
    QByteArray fasta = '>' + name + '\n';
    for (qsizetype i = 0; i < residues.size(); i += 60) fasta += residues.mid(i, 60) + '\n';
    return fasta;
}

class ResidueLine : public ::testing::TestWithParam<ResidueLineCase> {};

}  // namespace

TEST_P(ResidueLine, KeepsEveryResidueInPhylip) {
    const QByteArray& line = GetParam().line;
    const QByteArray residues = residuesOf(line);
    const QByteArray text =
        "1 " + QByteArray::number(residues.size() + line.count('-')) + "\ntaxon " + line + '\n';
    EXPECT_EQ(toFasta(text, "in.phy").fasta, wrapped("taxon", residues));
}

// Beside a row of gaps alone as long: a column lost or gained in the count of
// either is refused as rows of unequal length.
TEST_P(ResidueLine, KeepsEveryResidueInClustal) {
    const QByteArray& line = GetParam().line;
    QByteArray gaps = line;
    for (char& c : gaps)
        if (c != ' ' && c != '\t' && !(c >= '0' && c <= '9')) c = '-';
    const QByteArray text = "CLUSTAL W\n\ntaxon " + line + "\ngaps  " + gaps + '\n';
    EXPECT_EQ(toFasta(text, "in.aln").fasta, wrapped("taxon", residuesOf(line)) + ">gaps\n");
}

TEST_P(ResidueLine, KeepsEveryResidueInGenBank) {
    const QByteArray& line = GetParam().line;
    const QByteArray text = "LOCUS       AB1\nORIGIN\n" + line + "\n//";
    EXPECT_EQ(toFasta(text, "in.gb").fasta, wrapped("AB1", residuesOf(line)));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ResidueLine,
    ::testing::Values(
        ResidueLineCase{"GroupsOfTenAfterTheirNumber",
                        "      121 mkvlaagivg lllagcssaa ktetsppvea gqsytlssgk yvmsaaaktt"},
        ResidueLineCase{"NumberAfterTheGroups",
                        "     MKVLAAGIVG LLLAGCSSAA KTETSPPVEA GQSYTLSSGK          60"},
        ResidueLineCase{"OneUnbrokenRow", QByteArray(150, 'A') + "C*" + QByteArray(77, 'g')},
        ResidueLineCase{"RunAcrossPieces", QByteArray(60, ' ') + QByteArray(40, 'W') + "7"},
        ResidueLineCase{"TabsDigitsAndGaps", "a\tb1c--d 2 e\t\t33f" + QByteArray(70, 'k') + "9z"},
        ResidueLineCase{"BlankAfterWholeBlocks", QByteArray(140, 'm') + " 12\tkk" + "l"},
        ResidueLineCase{"ShorterThanAWord", " ac7"},
        ResidueLineCase{"BlanksAlone", QByteArray(64, ' ') + "q"},
        ResidueLineCase{"GapRunsAcrossPieces",
                        QByteArray(70, '-') + "ac" + QByteArray(64, '-') + QByteArray(64, 'y')},
        // Room is made for what a long row keeps, up to its last residue.
        ResidueLineCase{"FewResiduesInALongRow", QByteArray("---------m").repeated(16) +
                                                     QByteArray(100, '-') + QByteArray(33, 'v')}),
    [](const auto& info) { return std::string(info.param.name); });
