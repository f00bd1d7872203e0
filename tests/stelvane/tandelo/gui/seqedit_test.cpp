// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Previews: what is shown, what is counted, and what a failure leaves.
#include "stelvane/tandelo/gui/seqedit.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/tandelo/gui/texteditinput.h"
#include "stelvane/tandelo/gui/texteditlogger.h"
#include "support/qtprinters.h"
#include "support/rownames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

// Checks the previews a sequence view makes of a file, the reader of text prefixes, and the
// progress log. Inputs are written into a temporary directory that goes away with its Files
// object, then previewed through previewPath and compared by text, footer and counters. The limit
// governs what is shown, while the statistics cover the whole file; a failing preview resets the
// statistics but leaves the text. The last tests add a second thread, to feed a pipe and to append
// to a log.
struct Files {
    QString write(const QString& name, const QByteArray& bytes) const {
        const QString path = dir.filePath(name);
        FileIO::open(path, "w")->writeBytes(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// `count` sequences of lengths from `shortest` up, one letter short each time until `longest`.
QByteArray family(int count, int shortest, int longest) {
    QByteArray text;
    for (int s = 0; s < count; ++s) {
        // The first sequence is the longest, the last the shortest, and the rest lie midway:
        // family(12, 298, 340) gives 340, ten times 319, then 298.
        const int length = s == 0 ? longest : s == count - 1 ? shortest : (shortest + longest) / 2;
        text += ">s" + QByteArray::number(s) + "\n" +
                QByteArray(length, "ACDEFGHIKLMNPQRSTVWY"[s % 20]) + "\n";
    }
    return text;
}

}  // namespace

TEST(SeqEdit, TheLimitCutsTheTextButNeverTheCount) {
    Files files;
    const QByteArray text = family(12, 298, 340);
    const QString path = files.write("twelve.fa", text);
    TextEditOutput view;

    view.previewPath(path, text.size());  // exactly the limit: all shown, still flagged
    EXPECT_EQ(view.toPlainText(), QString::fromLatin1(text));
    EXPECT_EQ(view.get_footer_text(),
              "Sequences: 12, Lengths: 340 - 298, file too large: showing top");
    EXPECT_TRUE(view.overflow);

    // The limit is 3889 bytes of 3890, so the one character missing from the view is the final
    // line feed.
    view.previewPath(path, text.size() - 1);  // one short: cut, yet every sequence counted
    EXPECT_EQ(view.toPlainText(), QString::fromLatin1(text.left(text.size() - 1)));
    EXPECT_EQ(view.seq_num, 12);

    view.previewPath(path);
    EXPECT_EQ(view.get_footer_text(), "Sequences: 12, Lengths: 340 - 298");
    EXPECT_FALSE(view.overflow);

    const QString none = files.write("none.fa", "no header here\nACDE\n");
    view.previewPath(none);
    EXPECT_EQ(view.get_footer_text(), "No sequences found");
    view.previewPath(none, 5);
    EXPECT_EQ(view.toPlainText(), "no he");
    EXPECT_EQ(view.get_footer_text(), "No sequences found, file too large: showing top");

    view.clear();
    EXPECT_EQ(view.get_footer_text(), "");
    EXPECT_EQ(view.toPlainText(), "");
}

TEST(SeqEdit, WithoutUpdateOnlyTheStatisticsChange) {
    Files files;
    TextEditOutput view;
    view.setPlainText("kept");
    // Here -1 means no limit, and false keeps the text from being replaced.
    view.previewPath(files.write("a.fa", ">a\nACDE\n>b\nAC\n"), -1, false);
    EXPECT_EQ(view.toPlainText(), "kept");
    EXPECT_EQ(view.get_footer_text(), "Sequences: 2, Lengths: 4 - 2");
}

namespace {

QByteArray utf16() {
    // The byte order mark of little-endian UTF-16; the loop then puts a zero byte after each ASCII
    // character.
    QByteArray bytes("\xff\xfe");
    for (char c : QByteArray(">a\nACDE\n")) bytes.append(c).append('\0');
    return bytes;
}

QByteArray binary() {
    QByteArray bytes;
    // 131 is odd, so i * 131 % 256 passes through all 256 byte values before it repeats; 3000
    // bytes hold eleven full rounds, zero bytes included.
    for (int i = 0; i < 3000; ++i) bytes.append(char((i * 131) % 256));
    return bytes;
}

struct PreviewRow {
    const char* name;
    const char* file;
    QByteArray bytes;
    const char* shown;  // nullptr: refused, editor unchanged
    const char* footer;
};

class SeqEditPreview : public ::testing::TestWithParam<PreviewRow> {};

}  // namespace

TEST_P(SeqEditPreview, ReadsLineEndsAsLineFeedsAndEndsPromptly) {
    const PreviewRow& c = GetParam();
    Files files;
    TextEditOutput view;
    view.setPlainText("before");
    const QString path = files.write(c.file, c.bytes);
    if (c.shown) {
        view.previewPath(path, 52428800);
        EXPECT_EQ(view.toPlainText(), c.shown);
        EXPECT_EQ(view.get_footer_text(), c.footer);
    } else {
        // The text set before the call must survive, so the refusal has to come before the view is
        // touched.
        EXPECT_THROW(view.previewPath(path, 52428800), ValueError);
        EXPECT_EQ(view.toPlainText(), "before");
        EXPECT_EQ(view.get_footer_text(), "");
    }
}

// In AHeaderLast the text ends right after >b, so the second sequence counts with length 0 and the
// footer says 4 - 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeqEditPreview,
    ::testing::Values(PreviewRow{"LoneCarriageReturns", "lone-cr.fa", ">a\rACDE\r>b\rAC\r",
                                 ">a\nACDE\n>b\nAC\n", "Sequences: 2, Lengths: 4 - 2"},
                      PreviewRow{"CarriageReturnLineFeeds", "crlf.fa", ">a\r\nACDE\r\n",
                                 ">a\nACDE\n", "Sequences: 1, Lengths: 4 - 4"},
                      PreviewRow{"AHeaderLast", "header-last.fa", ">a\nACDE\n>b", ">a\nACDE\n>b",
                                 "Sequences: 2, Lengths: 4 - 0"},
                      PreviewRow{"Utf16", "utf16.fa", utf16(), nullptr, ""},
                      PreviewRow{"Binary", "binary.bin", binary(), nullptr, ""}),
    RowName());

TEST(SeqEdit, AnUnreadableFileLeavesTheTextAndReachesTheCaller) {
    Files files;
    TextEditOutput view;
    view.previewPath(files.write("a.fa", ">a\nACDE\n"));
    EXPECT_THROW(view.previewPath(files.dir.filePath("missing.fa")), FileError);
    EXPECT_EQ(view.toPlainText(), ">a\nACDE\n");
    EXPECT_EQ(view.seq_num, 0);  // the statistics were reset before the failure
    // A directory exists but cannot be read as a file, and ends in the same error as a missing
    // path.
    EXPECT_THROW(view.previewPath(files.dir.path()), FileError);
}

// The reader decodes slices of 4 MiB into one block: what straddles two
// slices, a limit inside one, and a pipe whose size is unknown.
TEST(ReadTextPrefix, JoinsSlicesAsIfTheFileWereReadWhole) {
    constexpr qsizetype kSlice = 4 << 20;
    // One byte short of a slice, so the next byte is the last of the first slice: in the CR LF
    // case the CR falls at index 4194303 and the LF opens the second slice.
    const QByteArray filler(kSlice - 1, 'A');
    struct Case {
        const char* what;
        QByteArray bytes;
        qsizetype max;
        QString expected;
    };
    const QString filled = QString::fromLatin1(filler);
    // A limit of kSlice + 2 is 4194306 bytes; the filler takes 4194303, which leaves room for BCD.
    const std::vector<Case> cases{
        {"CR LF across slices", filler + "\r\nB\r\n", -1, filled + "\nB\n"},
        {"lone CR at a slice's end", filler + "\rB", -1, filled + "\nB"},
        {"CR then CR LF", filler + "\r\r\n", -1, filled + "\n\n"},
        {"UTF-8 across slices", filler + "\xc3\xa9z", -1, filled + QChar(0xe9) + 'z'},
        {"limit in the second slice", filler + "BCDEF", kSlice + 2, filled + "BCD"},
        {"limit in the first slice", filler + "BCDEF", 3, "AAA"},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = files.write("slices.fa", c.bytes);
        // Compared inside EXPECT_TRUE, as EXPECT_EQ would print texts of some four million
        // characters on a failure.
        EXPECT_TRUE(readTextPrefix(path, c.max) == c.expected);
    }
    // A pipe has no size to make room by: the block grows as the text comes.
    const QString fifo = files.dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray piped = filler + filler + "\r\nend\n";
    // Opening a pipe for writing blocks until a reader opens it, so the writer needs its own
    // thread.
    std::thread writer([&] { FileIO::open(fifo, "w")->writeBytes(piped); });
    const QString read = readTextPrefix(fifo, -1);
    writer.join();
    EXPECT_TRUE(read == filled + filled + "\nend\n");
}

TEST(FrontEndLogger, BackspacesAreDeletedFromTextOfEveryThread) {
    tandelo::TextEditLogger log;
    // Backspaces are dropped, not carried out: the f before the two of them stays, as do CR, LF
    // and tab.
    EXPECT_EQ(tandelo::TextEditLogger::text_translation("STEP  3 / 7 f\b\b\r\n\tx"),
              "STEP  3 / 7 f\r\n\tx");
    log.append("a\bb");
    std::thread other([&] {
        for (int i = 0; i < 100; ++i) log.append(QString("\b%1\b,").arg(i));
    });
    other.join();
    QString expected = "ab";
    for (int i = 0; i < 100; ++i) expected += QString("%1,").arg(i);
    // Text from the other thread may still be on its way through the event loop after join(), so
    // poll for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.toPlainText() == expected; }, 5000))
        << log.toPlainText();
}
