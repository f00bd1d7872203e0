// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Files that were once read wrong without a word, each shaped like the real
// one: read right now (what MAFFT is given, and the alignment with its gaps),
// with a note where the user must know, or refused with the reason.
#include "stelvane/tandelo/core/formats/formats.h"
#include "support/coresupport.h"
#include "support/rownames.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// An expected refusal is marked by a null `fasta`, and `{}` and `""` are not the same here: the
// first makes a null QByteArray, the second an empty one that is not null. Writing `""` for a
// refused file would make the test demand a successful reading with empty output.
struct MisreadCase {
    const char* name;
    const char* fileName;
    QByteArray text;
    QByteArray fasta;    // for MAFFT; null: refused
    QByteArray aligned;  // with the gaps; null: not checked
    // A fragment is enough, as it is searched for in the whole text. Empty has a meaning of its
    // own for a file that is read: there must be no notes at all. In a refused case it would match
    // whatever the message says, so those rows need real words.
    const char* says;    // in the note, or in the refusal
};

class Misread : public ::testing::TestWithParam<MisreadCase> {};

// A QByteArray and not a plain literal, so that `kBom + "..."` below joins bytes. It must stay
// above the table: objects in one source file are initialized in order, and the table copies it
// while it is being built.
const QByteArray kBom = "\xEF\xBB\xBF";

// `mafft --clustalout` cuts UniProt names to 15 characters: three rows of
// one name, kept apart by their place in each block.
const QByteArray kCutNames =
    "CLUSTAL format alignment by MAFFT FFT-NS-2 (v7.505)\n\n\n"
    "tr|A0A024R161|A MKV-LAAG\ntr|A0A024R161|A MKVALAAG\nsp|P12345|ABC_H MK--LAAG\n"
    "tr|A0A024R161|A MRV-LSAG\n                **   * *\n\n"
    "tr|A0A024R161|A IVG\ntr|A0A024R161|A IVA\nsp|P12345|ABC_H IV-\n"
    "tr|A0A024R161|A LVG\n                *\n";

const MisreadCase kMisreadCases[] = {
    {"ClustalRowsOfOneCutName", "family.aln", kCutNames,
     ">tr|A0A024R161|A\nMKVLAAGIVG\n>tr|A0A024R161|A\nMKVALAAGIVA\n>sp|P12345|ABC_H\nMKLAAGIV\n"
     ">tr|A0A024R161|A\nMRVLSAGLVG\n",
     ">tr|A0A024R161|A\nMKV-LAAGIVG\n>tr|A0A024R161|A\nMKVALAAGIVA\n>sp|P12345|ABC_H\n"
     "MK--LAAGIV-\n>tr|A0A024R161|A\nMRV-LSAGLVG\n",
     "Note: 3 sequences share their names with others ('tr|A0A024R161|A')"},
    {"ClustalRowsOfOneNameReordered",
     "family.aln",
     "CLUSTAL W\n\na  MK\na  MV\nb  MA\n\nb  L\na  L\na  I\n",
     {},
     {},
     "family.aln, line 9: the name 'a' belongs to several rows, and this block does not "
     "list its rows in the first block's order"},
    {"FastaAfterAByteOrderMark",
     "three.fa",
     kBom + ">a\nMK\n>b\nMV\n>c\nMA\n",
     ">a\nMK\n>b\nMV\n>c\nMA\n",
     {},
     ""},
    {"GenBankAfterAByteOrderMark",
     "u.gb",
     kBom + "LOCUS       AB1\nORIGIN\n        1 acgtacgt\n//\n",
     ">AB1\nacgtacgt\n",
     {},
     ""},
    {"PhylipAfterAByteOrderMark", "t.phy", kBom + "2 4\na  AC-G\nb  ACTG\n", ">a\nACG\n>b\nACTG\n",
     ">a\nAC-G\n>b\nACTG\n", ""},
    {"FastqAfterAByteOrderMark", "r.fq", kBom + "@r1\nACGT\n+\nIIII\n", ">r1\nACGT\n", {}, ""},
    {"ClustalWithoutItsHeader", "pair.aln", "a  MK-V\nb  MKAV\n\na  LL\nb  L-\n",
     ">a\nMKVLL\n>b\nMKAVL\n", ">a\nMK-VLL\n>b\nMKAVL-\n", ""},
    {"StockholmWithoutItsHeader", "pair.sto", "#=GF ID x\na  MK-V\nb  MKAV\n//\n",
     ">a\nMKV\n>b\nMKAV\n", ">a\nMK-V\n>b\nMKAV\n", ""},
    {"ClustalAfterBlankLines",
     "pair.txt",
     "\n\nCLUSTAL W (1.83) multiple sequence alignment\n\n"
     "a  MK-V\nb  MKAV\n",
     ">a\nMKV\n>b\nMKAV\n",
     {},
     ""},
    {"ClustalOfMuscle",
     "pair.txt",
     "MUSCLE (3.8) multiple sequence alignment\n\n\na  MK-V\nb  MKAV\n",
     ">a\nMKV\n>b\nMKAV\n",
     {},
     ""},
    {"ClustalOfKalign",
     "pair.txt",
     "Kalign (2.0) alignment in ClustalW format\n\n\na  MK-V\nb  MKAV\n",
     ">a\nMKV\n>b\nMKAV\n",
     {},
     ""},
    {"StockholmOfSeveralAlignments",
     "example.sto",
     "# STOCKHOLM 1.0\n#=GF ID one\na  MK\nb  MV\n//\n# STOCKHOLM 1.0\n#=GF ID two\nc  AC\n//\n"
     "# STOCKHOLM 1.0\nd  W\n//\n",
     {},
     {},
     "example.sto, line 6: after the first alignment's '//' another starts: the file holds 3 "
     "Stockholm alignments"},
    {"NexusOfTwoDataBlocks",
     "two.nex",
     "#NEXUS\nbegin data; dimensions ntax=2 nchar=2; matrix\na AC\nb AG\n;\nend;\n"
     "begin data; dimensions ntax=1 nchar=2; matrix\nc TT\n;\nend;\n",
     {},
     {},
     "two.nex, line 7: a second DATA block starts here: the file holds 2 matrices, and Tandelo "
     "reads one."},
    {"PhylipOfSeveralDataSets",
     "boot.phy",
     "2 3\na  ACG\nb  AC-\n2 3\na  ACG\nb  ACT\n",
     {},
     {},
     "boot.phy, line 4: a second data set starts here: the file holds 2, each with its numbers "
     "of taxa and columns"},
    {"NexusMissingDataInDna", "avian.nex",
     "#NEXUS\nbegin data;\ndimensions ntax=2 nchar=6;\nformat datatype=dna missing=? gap=-;\n"
     "matrix\nA  ACG??T\nB  AC-GTT\n;\nend;\n",
     ">A\nACGNNT\n>B\nACGTT\n", ">A\nACG??T\n>B\nAC-GTT\n",
     "Note: 2 missing-data '?' in 1 sequences were given to MAFFT as N"},
    {"NexusMissingSymbolOfItsOwn", "p.nex",
     "#NEXUS\nbegin data;\ndimensions ntax=2 nchar=5;\nformat datatype=protein missing=!;\n"
     "matrix\na  MK!!V\nb  MKALV\n;\nend;\n",
     ">a\nMKXXV\n>b\nMKALV\n", ">a\nMK!!V\n>b\nMKALV\n", "as X"},
    {"PhylipMissingDataInProtein", "p.phy", "2 5\na  MK??V\nb  MKALV\n", ">a\nMKXXV\n>b\nMKALV\n",
     ">a\nMK??V\n>b\nMKALV\n", "2 missing-data '?' in 1 sequences"},
    {"PirRecords",
     "crab.txt",
     ">P1;CRAB_ANAPL\nALPHA CRYSTALLIN B CHAIN.\n  MDITIHNPLI RRPLFSWLAP\n  SRIFDQ*\n"
     ">P1;CRAB_BOVIN\nALPHA CRYSTALLIN B CHAIN.\n  MDIAIHHPWI\n  RRP*\n",
     ">CRAB_ANAPL ALPHA CRYSTALLIN B CHAIN.\nMDITIHNPLIRRPLFSWLAPSRIFDQ\n"
     ">CRAB_BOVIN ALPHA CRYSTALLIN B CHAIN.\nMDIAIHHPWIRRP\n",
     {},
     ""},
    {"PirWithoutItsEnd",
     "crab.pir",
     ">P1;CRAB\nA CHAIN\n  MDIT\n>P1;B\nB CHAIN\n  MD*\n",
     {},
     {},
     "crab.pir, line 1: the record 'CRAB A CHAIN' has no '*' after its sequence"},
    {"AlignedFastaWithDotGaps", "hits.afa", ">a\nMK..LV\n>b\nMKacLV\n", ">a\nMKLV\n>b\nMKacLV\n",
     ">a\nMK..LV\n>b\nMKacLV\n", ""},
    {"StockholmGreaterThanAmongResidues",
     "gt.sto",
     "# STOCKHOLM 1.0\nseqA  ..>CDEFGHIK\nseqB  ...CDEFGHIK\nseqC  ..MCDEFGHIK\n//\n",
     {},
     {},
     "gt.sto: the sequence 'seqA' holds '>', which is no residue"},
    {"ClustalGreaterThanAmongResidues",
     "gt.aln",
     "CLUSTAL W\n\na  MK>V\nb  MKAV\n",
     {},
     {},
     "the sequence 'a' holds '>'"},
    {"PhylipEqualsSignAmongResidues",
     "gt.phy",
     "2 4\na  MK=V\nb  MKAV\n",
     {},
     {},
     "the sequence 'a' holds '='"},
    {"NexusGreaterThanAmongResidues",
     "gt.nex",
     "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=4; FORMAT DATATYPE=PROTEIN;\nMATRIX\n"
     "a  MK>V\nb  MKAV\n;\nEND;\n",
     {},
     {},
     "the sequence 'a' holds '>'"},
    {"FastqGreaterThanAmongResidues",
     "gt.fq",
     "@r1\nAC>T\n+\nIIII\n",
     {},
     {},
     "the sequence 'r1' holds '>'"},
    {"NexusTransposed",
     "t.nex",
     "#NEXUS\nbegin data; dimensions ntax=2 nchar=3; format transpose;\nmatrix\n"
     "c1 AA\nc2 CG\nc3 TT\n;\nend;\n",
     {},
     {},
     "t.nex, line 2: the matrix is TRANSPOSEd (a row per character)"},
    {"GenBankWithAnEmptyAccession",
     "u.gb",
     "LOCUS       AB1\nACCESSION   \nORIGIN\n        1 acgt\n//\n",
     ">AB1\nacgt\n",
     {},
     ""},
    {"EmblWithAnOldVersionLine",
     "x.embl",
     "ID   X56734     standard; DNA; PLN; 10 BP.\nAC   X56734;\nSV   X56734.1\n"
     "DE   Trifolium repens\nSQ   Sequence 10 BP;\n     acgtacgtac        10\n//\n",
     ">X56734.1 Trifolium repens\nacgtacgtac\n",
     {},
     ""},
    {"EmblRecordNotStartedById",
     "x.embl",
     "ID   A1; SV 1;\nSQ\n     acgt\n//\nXY   B1\n",
     {},
     {},
     "x.embl, line 5: an EMBL record starts with an ID line, not 'XY   B1'"},
    {"GenBankContigWithoutSequence",
     "c.gb",
     "LOCUS       NC1\nCONTIG      join(A1:1..10)\n//\n",
     {},
     {},
     "c.gb, line 3: the record 'NC1' has no sequence: its CONTIG line joins other records"},
};

}  // namespace

// Each case takes one of two paths. A refused file goes through both readers and must fail in each
// for the stated reason; a readable one is compared by its FASTA, its notes and, if given, its
// aligned form.
TEST_P(Misread, ReadsRightOrSaysWhy) {
    const MisreadCase& c = GetParam();
    if (c.fasta.isNull()) {
        // The two readers are tried separately, so a file refused for MAFFT's input cannot slip
        // through when it is opened as an alignment.
        for (const bool aligned : {false, true}) {
            // The `try` is inside the loop so that the first reader's refusal does not keep the
            // second from being tried.
            try {
                aligned ? readAligned(c.text, c.fileName) : toFasta(c.text, c.fileName);
                // Reached only when the reader did not throw. ADD_FAILURE records this and goes on
                // to the other reader, where FAIL would leave the test; the flag prints as 0 for
                // `toFasta` and 1 for `readAligned`.
                ADD_FAILURE() << "read, aligned: " << aligned;
            } catch (const ValueError& error) {
                // Only a ValueError counts as a refusal: another exception leaves the test body
                // and GoogleTest reports it as a failure. One expected fragment serves both
                // readers, so they must word the reason alike.
                EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.says)))
                    << error.message().toStdString();
            }
        }
        // Without this return the refused text would be read once more below, and its ValueError
        // would escape the test.
        return;
    }
    const Converted read = toFasta(c.text, c.fileName);
    EXPECT_EQ(read.fasta, c.fasta);
    // The notes are joined so that the fragment may stand in whichever of them holds it. An empty
    // fragment is found in every string, so this check proves nothing for such cases; the next one
    // does.
    EXPECT_EQ(read.notes.join('\n').contains(QString::fromUtf8(c.says)), true)
        << read.notes.join('\n').toStdString();
    // An empty `says` asks for silence: a file that needs no warning must not get one, even when
    // its FASTA is right.
    if (*c.says == '\0') {
        EXPECT_TRUE(read.notes.isEmpty()) << read.notes.join('\n').toStdString();
    }
    // Null means that the case gives no aligned form, so the second reader is not run. When it is,
    // gaps and missing-data signs must come back as the file has them: MK!!V stays so, though
    // MAFFT was given MKXXV.
    if (!c.aligned.isNull()) {
        EXPECT_EQ(readAligned(c.text, c.fileName).fasta, c.aligned);
    }
}

// GoogleTest needs distinct names within the suite, made of letters, digits and underscores, so a
// new table row needs a name of its own in that form.
INSTANTIATE_TEST_SUITE_P(Files, Misread, ::testing::ValuesIn(kMisreadCases), RowName());

namespace {

// The alignment is well-formed FASTA with rows of equal length, so the names are the one reason
// left for the writer to refuse it.
struct RepeatedCase {
    const char* name;
    Format format;
    QByteArray alignment;
    const char* says;
};

class RepeatedNames : public ::testing::TestWithParam<RepeatedCase> {};

// Rows are counted from 1 in the messages: x, y, x clashes at rows 1 and 3, which also shows that
// the two need not be neighbours. 'Homo sapiens' and 'homo_Sapiens' clash in NEXUS because it
// ignores case and takes an underscore for a blank; the message must then quote both spellings, as
// the user would not find the same name twice.
const RepeatedCase kRepeatedCases[] = {
    {"NexusOfOneName", Format::Nexus, ">x\nMK\n>y\nMV\n>x\nMA\n",
     "NEXUS needs a distinct name for every sequence, and the sequences at rows 1 and 3 are "
     "both named 'x'. Rename one of them."},
    {"NexusOfNamesThatDifferInCaseAndBlanks", Format::Nexus,
     ">Homo sapiens\nMK\n>homo_Sapiens\nMV\n",
     "the sequences at rows 1 and 2 are named 'Homo sapiens' and 'homo_Sapiens', which NEXUS "
     "reads as one name"},
    {"RelaxedPhylipOfOneNameWithoutBlanks", Format::PhylipRelaxed, ">x\nMK\n>x\nMV\n",
     "relaxed PHYLIP needs a distinct name for every sequence, and the sequences at rows 1 and 2 "
     "are both named 'x'."},
    {"StockholmOfOneName", Format::Stockholm, ">x\nMK\n>x\nMV\n",
     "Stockholm needs a distinct name for every sequence"},
};

}  // namespace

// Refused, as two taxa of one name would be one for the programs that read the file.
TEST_P(RepeatedNames, AreRefusedInFormatsThatKeepNamesWhole) {
    const RepeatedCase& c = GetParam();
    try {
        // The written text is dropped, as the call is expected to throw before it returns any.
        formatAlignment(c.format, c.alignment);
        // FAIL returns from the test and throws nothing here, so the handler below cannot mistake
        // it for the refusal.
        FAIL() << "written";
    } catch (const ValueError& error) {
        // The search is for a part of the message, so a case can pin the row numbers and names,
        // or, like the Stockholm one, just the opening words.
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.says)))
            << error.message().toStdString();
    }
}

// The table is expanded into one test per row, so a format that starts to accept repeated names is
// reported under its own case while the others still run.
INSTANTIATE_TEST_SUITE_P(Formats, RepeatedNames, ::testing::ValuesIn(kRepeatedCases), RowName());
