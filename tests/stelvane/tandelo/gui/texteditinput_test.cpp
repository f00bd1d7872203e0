// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The input editor's events, drops and pastes, seen from a recording window.
#include "stelvane/tandelo/gui/texteditinput.h"
#include "stelvane/common/io/fileio.h"
#include "support/qtprinters.h"
#include "support/rownames.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

// Tests the editors without the main window: RecordingWindow takes its place and notes the actions
// posted, the files to be opened and the file path set. Typing, loading, dropping and pasting go
// to a TextEditInput, whose text is compared along with what reached the recorder. The recorder
// starts with a non-null path, so a test can see the editor clear it. A dropped file reaches
// handleOpen later, through the event loop, while dropped text goes straight in at the cursor.
struct RecordingWindow : InputWindow {
    void postAction(Action action, const QVariantList&, const QVariantMap&) override {
        // The key name comes from Qt's meta-object, so expected events can be written as plain
        // words such as Update.
        events << QString::fromLatin1(QMetaEnum::fromType<Action>().valueToKey(int(action)));
    }
    QString file() const override { return file_; }
    void setFile(const QString& path) override { file_ = path; }
    void handleOpen(const QString& filename) override { opened << filename; }
    QStringList events, opened;
    QString file_ = QStringLiteral("/earlier/input.fa");
};

// Hands the event straight to the editor, with no drag session needed. The data stays with the
// caller, which must keep it alive during the call.
void drop(TextEditInput& editor, QMimeData* data) {
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    editor.dropEvent(&event);
}

}  // namespace

TEST(TextEditInput, TypingPostsUpdateOnceAndEmptyingRearms) {
    RecordingWindow window;
    TextEditInput editor(&window);
    editor.show();
    // Two keys, one Update: the first change posts it and disarms the flag, so the second passes
    // in silence.
    QTest::keyClicks(&editor, ">a");
    EXPECT_EQ(window.events, QStringList{"Update"});
    EXPECT_TRUE(window.file().isNull());
    QTest::keyClicks(&editor, "CDE");
    EXPECT_EQ(window.events, QStringList{"Update"});
    editor.selectAll();
    // Emptying the text arms notifyOnNextUpdate again, which is why the x typed next posts a
    // second Update.
    QTest::keyClick(&editor, Qt::Key_Delete);
    EXPECT_EQ(window.events, QStringList({"Update", "Empty"}));
    EXPECT_TRUE(editor.notifyOnNextUpdate);
    QTest::keyClicks(&editor, "x");
    EXPECT_EQ(window.events, QStringList({"Update", "Empty", "Update"}));
}

TEST(TextEditInput, LoadingAFileWhileArmedPostsUpdate) {
    RecordingWindow window;
    TextEditInput editor(&window);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.fa");
    FileIO::open(path, "w")->writeBytes(">a\nACDE\n");
    editor.previewPath(path, 52428800);
    EXPECT_EQ(window.events, QStringList{"Update"});
    EXPECT_FALSE(editor.notifyOnNextUpdate);
    EXPECT_TRUE(window.file().isNull());  // the open command sets it afterwards
}

namespace {

struct MimeRow {
    const char* name;
    QList<QUrl> urls;
    QString text;
    bool accepted;
};

class Insertion : public ::testing::TestWithParam<MimeRow> {};

}  // namespace

TEST_P(Insertion, AcceptsOneLocalFileOrText) {
    RecordingWindow window;
    TextEditInput editor(&window);
    QMimeData data;
    if (!GetParam().urls.isEmpty()) data.setUrls(GetParam().urls);
    // A null text means that none is offered; without this condition the Nothing row would carry a
    // text entry.
    if (!GetParam().text.isNull()) data.setText(GetParam().text);
    EXPECT_EQ(editor.canInsertFromMimeData(&data), GetParam().accepted);
}

// Links decide before text does: a remote link is refused even with usable text beside it, and two
// local files are refused although either alone would do.
INSTANTIATE_TEST_SUITE_P(
    Cases, Insertion,
    ::testing::Values(
        MimeRow{"OneLocalFile", {QUrl::fromLocalFile("/data/a.fa")}, {}, true},
        MimeRow{"TwoLocalFiles",
                {QUrl::fromLocalFile("/data/a.fa"), QUrl::fromLocalFile("/data/b.fa")},
                {},
                false},
        MimeRow{"ARemoteFile", {QUrl("https://example.org/a.fa")}, {}, false},
        MimeRow{"ARemoteFileWithText", {QUrl("https://example.org/a.fa")}, ">a\nAC\n", false},
        MimeRow{"ALocalFileWithText", {QUrl::fromLocalFile("/data/a.fa")}, ">a\nAC\n", true},
        MimeRow{"TextAlone", {}, ">a\nAC\n", true}, MimeRow{"Nothing", {}, {}, false}),
    RowName());

TEST(TextEditInput, OpensADroppedFileAfterTheDropAndNoneWhileLocked) {
    RecordingWindow window;
    TextEditInput editor(&window);
    auto* both = new QMimeData;
    both->setUrls({QUrl::fromLocalFile("/data/a.fa")});
    both->setText("ignored");
    drop(editor, both);
    EXPECT_TRUE(window.opened.isEmpty());  // not inside the drop event: the open shows boxes
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.opened.isEmpty(); }, 5000));
    EXPECT_EQ(window.opened, QStringList{"/data/a.fa"});
    // The file wins over the text that came with it, which must not be inserted.
    EXPECT_EQ(editor.toPlainText(), "");
    delete both;

    editor.setLocked(true);  // a run is in progress
    QMimeData later;
    later.setUrls({QUrl::fromLocalFile("/data/b.fa")});
    drop(editor, &later);
    // A dropped file is opened through the event loop, so let it run; otherwise the count would
    // still be 1 even if the locked editor had taken the file.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.opened.size(), 1);
}

TEST(TextEditInput, DroppedAndPastedTextIsPlainAndGoesToTheCursor) {
    RecordingWindow window;
    TextEditInput editor(&window);
    editor.setPlainText("AB");
    QTextCursor cursor = editor.textCursor();
    // Position 1 lies between A and B; the drop must insert here and not at the place under the
    // pointer.
    cursor.setPosition(1);
    editor.setTextCursor(cursor);
    QMimeData rich;
    rich.setHtml("<b>xy</b>");
    rich.setText("xy");
    drop(editor, &rich);
    EXPECT_EQ(editor.toPlainText(), "AxyB");
    EXPECT_FALSE(editor.document()->toHtml().contains("font-weight:700"));

    // The clipboard takes ownership of the data, so it is made on the heap and not deleted here.
    QApplication::clipboard()->setMimeData([] {
        auto* pasted = new QMimeData;
        pasted->setHtml("<i>Q</i>");
        pasted->setText("Q");
        return pasted;
    }());
    editor.paste();
    EXPECT_EQ(editor.toPlainText(), "AxyQB");
    EXPECT_FALSE(editor.document()->toHtml().contains("font-style:italic"));
}

struct LargePasteCase {
    const char* name;
    const char* before;
    // Character offsets into before; equal values mean a bare caret with nothing selected.
    int start, end;  // the selection the paste replaces
};

class LargePaste : public testing::TestWithParam<LargePasteCase> {};

// Above a mebi-character a paste goes in by slices; it still lands where the
// user's cursor or selection is, and replaces exactly that.
TEST_P(LargePaste, LandsAtTheCursorOverTheSelection) {
    const LargePasteCase& c = GetParam();
    RecordingWindow window;
    TextEditInput editor(&window);
    editor.setPlainText(c.before);
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(c.start);
    cursor.setPosition(c.end, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    // 17500 lines of 61 characters and a header line of 5 make 1067505, just above the 1048576 of
    // a mebi-character.
    const QString big = QString(">big\n") + (QString(60, QChar('W')) + '\n').repeated(17500);
    QApplication::clipboard()->setText(big);
    editor.paste();
    // Slices may still be waiting to go in, so finish them before comparing.
    editor.finishFill();
    QString expected = QString::fromLatin1(c.before);
    // For OverAPart, offsets 4 to 6 cover the C and D of ACDE, so the paste ends up between A and
    // E.
    expected.replace(c.start, c.end - c.start, big);
    EXPECT_EQ(editor.wholeText(), expected);
    EXPECT_EQ(editor.toPlainText(), expected);
}

INSTANTIATE_TEST_SUITE_P(TextEditInput, LargePaste,
                         testing::Values(LargePasteCase{"IntoEmpty", "", 0, 0},
                                         LargePasteCase{"AtTheCaret", ">a\nAC", 3, 3},
                                         LargePasteCase{"OverAPart", ">a\nACDE", 4, 6},
                                         LargePasteCase{"OverTheStart", ">a\nAC", 0, 2},
                                         LargePasteCase{"OverAll", ">a\nAC", 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextEditInput, ViewsAreSetUpForSequences) {
    RecordingWindow window;
    TextEditInput input(&window);
    TextEditOutput output;
    for (SeqEdit* view : {static_cast<SeqEdit*>(&input), static_cast<SeqEdit*>(&output)}) {
        EXPECT_EQ(view->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(view->document()->documentMargin(), 6);
    }
    EXPECT_TRUE(output.isReadOnly());
    output.setPlainText(">a\nACDE\n>b\nAC\n");  // read, line by line and to its end
    // The text ends in a line feed, so the cursor lands on an empty last line; Shift+Up then
    // selects the line AC and its break, which selectedText() gives as U+2029.
    QTest::keyClick(&output, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&output, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(output.textCursor().selectedText(), "AC\u2029");
    EXPECT_TRUE(input.acceptDrops());
    EXPECT_EQ(input.placeholderText().split('\n').size(), 10);
    EXPECT_TRUE(input.placeholderText().endsWith("  Then select a strategy and click on \"Run\"."));
    EXPECT_EQ(output.placeholderText(), "\n  Aligned sequences will be displayed here.\n\n");
}
