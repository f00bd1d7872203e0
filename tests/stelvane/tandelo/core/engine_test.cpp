// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The binding over MAFFT's real programs: answers, failures, and inputs that
// make the programs loop forever when given to them as they are.
#include "stelvane/common/io/pushd.h"
#include "support/coresupport.h"
#include "support/rownames.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Small files are written to a temporary directory and handed to MafftEngine, whose answers and
// exceptions are then checked. ValueError stands for unusable input, FileError for a missing file
// and EngineError for a program that failed or is not installed. Tests whose options name infile
// without a directory first enter the temporary one. The last test starts no program and looks
// only at the argument list built from an option set.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// The binding with both streams captured, as the driver routes them.
struct Routed {
    // Every call of streams() hands out the same two captures, so their text can still be read
    // after the engine has thrown.
    MafftEngine engine;
    std::shared_ptr<CaptureStream> out = std::make_shared<CaptureStream>();
    std::shared_ptr<CaptureStream> err = std::make_shared<CaptureStream>();
    EngineStreams streams() const { return {out, err}; }
};

}  // namespace

namespace {

QByteArray binary() {
    QByteArray bytes;
    // 7919 is odd, so each stretch of 256 bytes holds every byte value once, NUL included. The
    // content is the same in every run.
    for (int i = 0; i < 4096; ++i) bytes.append(char((i * 7919) % 256));
    return bytes;
}

QByteArray utf16() {
    // The two bytes are the little-endian byte order mark. Each ASCII letter is then followed by a
    // zero byte, so '>' becomes 3E 00.
    QByteArray bytes("\xff\xfe");
    for (char c : QByteArray(">a\nACDE\n>b\nACDF\n")) bytes.append(c).append('\0');
    return bytes;
}

struct CountlenRow {
    const char* name;
    const char* file;
    QByteArray bytes;
    // A refused row never gets as far as comparing longest, so its 0 has no meaning.
    qlonglong sequences, longest;  // -1: refused as not text
};

class Countlen : public ::testing::TestWithParam<CountlenRow> {};

}  // namespace

TEST_P(Countlen, AnswersForAnyFileOrRefusesWhatIsNotText) {
    const CountlenRow& c = GetParam();
    QTemporaryDir dir;
    const QString path = writeFile(dir, c.file, c.bytes);
    MafftEngine engine;
    if (c.sequences < 0) {
        try {
            engine.countlen(path, EngineStreams::standard());
            ADD_FAILURE() << c.file << " was counted";
        } catch (const ValueError& e) {
            // The engine is given the full path, but the message must begin with the bare file
            // name.
            EXPECT_TRUE(e.message().startsWith(QString(c.file) + " is not a FASTA text file"))
                << e.what();
        }
    } else {
        const CountLen n = engine.countlen(path, EngineStreams::standard());
        EXPECT_EQ(n.sequences, c.sequences);
        EXPECT_EQ(n.longest, c.longest);
    }
}

// The NUL row states its length because the literal holds a zero byte, at which a plain conversion
// would stop. Its 18 bytes are the 17 written ones and the literal's own closing zero. A header
// without letters still counts as a sequence: ">b" at the end gives 2 sequences, with 4 as the
// longest.
INSTANTIATE_TEST_SUITE_P(
    Cases, Countlen,
    ::testing::Values(
        CountlenRow{"Plain", "plain.fa", ">a\nACDE\n>b\nACDFG\n", 2, 5},
        CountlenRow{"LoneCarriageReturns", "lone-cr.fa", ">a\rACDE\r>b\rACDFG\r", 2, 5},
        CountlenRow{"CarriageReturnLineFeeds", "crlf.fa", ">a\r\nACDE\r\n>b\r\nACDFG\r\n", 2, 5},
        CountlenRow{"AHeaderLastWithoutLineFeed", "header-last-no-lf.fa", ">a\nACDE\n>b", 2, 4},
        CountlenRow{"ASequenceLastWithoutLineFeed", "sequence-last-no-lf.fa", ">a\nACDE\n>b\nAC", 2,
                    4},
        CountlenRow{"Empty", "empty.fa", "", 0, 0},
        CountlenRow{"NoHeader", "no-header.fa", "ACDEFG\nACDE\n", 0, 0},
        CountlenRow{"Utf16", "utf16.fa", utf16(), -1, 0},
        CountlenRow{"NulTerminated", "nul-terminated.fa", QByteArray(">a\nAC\0DE\n>b\nACDF\n", 18),
                    -1, 0},
        CountlenRow{"Binary", "binary.bin", binary(), -1, 0}),
    RowName());

TEST(Engine, CountlenRefusesAMissingFileAndEndlessNulBytes) {
    MafftEngine engine;
    QTemporaryDir dir;
    EXPECT_THROW(engine.countlen(dir.filePath("missing.fa"), EngineStreams::standard()), FileError);
    EXPECT_THROW(engine.countlen("/dev/zero", EngineStreams::standard()),
                 ValueError);  // at its first byte, not never
}

TEST(Engine, ARoutineThatFailsRaisesWithItsLastWordsAfterTheyReachedTheProgressStream) {
    QTemporaryDir dir;
    // U is the fourth letter of the first sequence, which is where the expected "site 4 in
    // sequence 1" comes from.
    writeFile(dir, "infile", ">a\nMKVUAL\n>b\nMKVAL\n");  // U is no amino acid MAFFT knows
    // The options give infile as a relative name, so this must stay in scope until disttbfast has
    // been called.
    Pushd inside(dir.path());
    Routed routed;
    OptionSet options;
    options.add("i", "infile").add("q", 0).add("E", 1).add("W", 6).add("C", "0-0").add("F");
    try {
        routed.engine.disttbfast(options, routed.streams());
        FAIL() << "an unknown letter was aligned";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().startsWith("MAFFT's disttbfast failed with exit status 1: "))
            << e.what();
        // MAFFT's own reason, not merely a letter somewhere in its words.
        EXPECT_TRUE(e.message().contains("Please check site 4 in sequence 1.")) << e.what();
        EXPECT_TRUE(e.message().endsWith("Illegal character U")) << e.what();
        // The whole output must have gone to the progress stream too, not only the part quoted in
        // the exception.
        EXPECT_TRUE(routed.err->text().contains("Alphabet 'U' is unknown."))
            << routed.err->text().toStdString();
    }
}

TEST(Engine, DeathBySignalAndAMissingInstallationAreNamed) {
    QTemporaryDir programs;
    const QString fake = programs.filePath("dvtditr");
    writeFile(programs, "dvtditr", "#!/bin/sh\necho 'STEP 1' >&2\nkill -SEGV $$\n");
    // A newly written file is not executable. The read permission is needed as well, because the
    // shell has to read the script.
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::ExeOwner);
    MafftEngine crashing(programs.path());
    try {
        crashing.dvtditr(OptionSet().add("i", "pre"), EngineStreams::standard());
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().startsWith("MAFFT's dvtditr was killed by signal 11")) << e.what();
        EXPECT_TRUE(e.message().endsWith("STEP 1")) << e.what();
    }
    MafftEngine missing("/nonexistent/mafft");
    try {
        // The input is a good one, so the error can only come from the missing program directory.
        missing.countlen(QStringLiteral(TEST_DATA_DIR "/sh3-4.fa"), EngineStreams::standard());
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains("MAFFT is not installed")) << e.what();
        EXPECT_TRUE(e.message().contains("apt-get install mafft")) << e.what();
    }
}

namespace {

// The first two kinds of text are accepted by countlen in the cases above, yet must be refused by
// the aligning routines.
struct LoopingRow {
    const char* name;
    QByteArray bytes;
};

class LoopingInput : public ::testing::TestWithParam<LoopingRow> {};

}  // namespace

// Inputs MAFFT would loop on are refused promptly.
TEST_P(LoopingInput, IsRefusedPromptly) {
    QTemporaryDir dir;
    writeFile(dir, "infile", GetParam().bytes);
    Pushd inside(dir.path());
    MafftEngine engine;
    // No time limit is set here: a program that was started and looped would show as a test that
    // never ends.
    EXPECT_THROW(engine.tbfast(OptionSet().add("i", "infile"), EngineStreams::standard()),
                 ValueError);
    EXPECT_THROW(engine.disttbfast(OptionSet().add("i", "infile"), EngineStreams::standard()),
                 ValueError);
}

// The UTF-16 row gives its length of 8 because the text holds zero bytes; without it only the
// first 3 would be kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopingInput,
    ::testing::Values(LoopingRow{"LoneCarriageReturns", ">a\rACDE\r>b\rACDF\r"},
                      LoopingRow{"AHeaderLast", ">a\nACDE\n>b"},
                      LoopingRow{"Utf16", QByteArray("\xff\xfe>\0a\0\n\0", 8)}),
    RowName());

TEST(Engine, TbfastTakesItsPairwiseSetBetweenTwoUnderscores) {
    OptionSet pair;
    pair.add("u", "0.0").add("A");
    OptionSet set;
    set.add("i", "infile").add("pair", std::make_shared<const OptionSet>(pair)).add("+", "16");
    // The pair set comes first although it was added after i, and the other options keep their
    // order. A name added without a value, such as A, yields a single argument, and the name +
    // becomes -+.
    EXPECT_EQ(MafftEngine::argumentsFor("tbfast", set),
              QStringList({"_", "-u", "0.0", "-A", "_", "-i", "infile", "-+", "16"}));
    // Without a pair set no underscores appear, and the number 16 is passed as text.
    EXPECT_EQ(MafftEngine::argumentsFor("dvtditr", OptionSet().add("I", 16)),
              QStringList({"-I", "16"}));
}
