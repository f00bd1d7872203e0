// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/redirect.h"
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace stelvane;

namespace {

// Records what happens to it, in order, into a shared journal.
struct JournalStream : TextStream {
    // Keeps a plain pointer to the journal, so the list must outlive the stream; streams sharing
    // one list show their relative order.
    JournalStream(QString name, QStringList* journal) : name(std::move(name)), journal(journal) {}
    void write(const QString& text) override { *journal << name + ":write:" + text; }
    void flush() override {
        *journal << name + ":flush";
        // The flush is journalled before it fails, so a failed one still shows.
        if (failFlush) throw FileError("flush failed");
    }
    bool writable() const override { return true; }
    QString name;
    QStringList* journal;
    bool failFlush = false;
};

// Gives redirect two named slots to swap; both may hold the same stream.
struct Holder : StreamHolder {
    Holder(TextStreamPtr out, TextStreamPtr err)
        : StreamHolder({{"stdout", out}, {"stderr", err}}) {}
};

QByteArray readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

TEST(Redirect, NothingRunsTheBodyWithTheCurrentStreamAndFlushesNothing) {
    QStringList journal;
    auto out = std::make_shared<JournalStream>("old", &journal);
    Holder holder(out, out);
    // An empty target means no redirection: the body gets the stream already in the slot, and no
    // flush happens on entry or exit.
    redirect(holder, "stdout", {}, [&](TextStreamPtr s) { EXPECT_EQ(s, out); });
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_EQ(holder.stream("stdout"), out);
}

TEST(Redirect, NestedSwapsFollowTheFlushSwapRestoreOrder) {
    QStringList journal;
    auto oldOut = std::make_shared<JournalStream>("oldOut", &journal);
    auto oldErr = std::make_shared<JournalStream>("oldErr", &journal);
    auto newOut = std::make_shared<JournalStream>("newOut", &journal);
    auto newErr = std::make_shared<JournalStream>("newErr", &journal);
    Holder holder(oldOut, oldErr);
    redirect(holder, "stdout", TextStreamPtr(newOut), [&](TextStreamPtr) {
        redirect(holder, "stderr", TextStreamPtr(newErr), [&](TextStreamPtr) {
            holder.stream("stdout")->write("o");
            holder.stream("stderr")->write("e");
        });
    });
    // Each old stream is flushed before the body writes, each new one after its body. The inner
    // call ends first, so newErr is flushed before newOut.
    EXPECT_EQ(journal, QStringList({"oldOut:flush", "oldErr:flush", "newOut:write:o",
                                    "newErr:write:e", "newErr:flush", "newOut:flush"}));
    EXPECT_EQ(holder.stream("stdout"), oldOut);
    EXPECT_EQ(holder.stream("stderr"), oldErr);
}

TEST(Redirect, FailingBodyOrFlushRestoresEverySlotAndPassesTheError) {
    QStringList journal;
    auto oldOut = std::make_shared<JournalStream>("oldOut", &journal);
    auto oldErr = std::make_shared<JournalStream>("oldErr", &journal);
    Holder holder(oldOut, oldErr);
    QTemporaryDir dir;
    const QString path = dir.filePath("pre");
    // Holds the file stream beyond the redirect, so that its closed state can be checked
    // afterwards.
    std::shared_ptr<TextStream> opened;
    EXPECT_THROW(redirect(holder, "stdout", path,
                          [&](TextStreamPtr file) {
                              opened = file;
                              // Both slots are redirected when the body throws, so the error has
                              // to unwind through two calls and restore each.
                              redirect(holder, "stderr", TextStreamPtr(oldOut),
                                       [&](TextStreamPtr) { throw ValueError("engine failed"); });
                          }),
                 ValueError);
    EXPECT_EQ(holder.stream("stdout"), oldOut);
    EXPECT_EQ(holder.stream("stderr"), oldErr);
    // The cast is unchecked and relies on redirect opening a path as a FileIO.
    EXPECT_TRUE(std::static_pointer_cast<FileIO>(opened)->closed());

    auto failing = std::make_shared<JournalStream>("failing", &journal);
    // The body succeeds here, so the error comes from the flush after it; the slot must still get
    // oldOut back.
    failing->failFlush = true;
    EXPECT_THROW(redirect(holder, "stdout", TextStreamPtr(failing), [](TextStreamPtr) {}),
                 FileError);
    EXPECT_EQ(holder.stream("stdout"), oldOut);
}

TEST(Redirect, PathModesAppendOrTruncateAndAnUnopenablePathLeavesTheSlot) {
    QStringList journal;
    auto old = std::make_shared<JournalStream>("old", &journal);
    Holder holder(old, old);
    QTemporaryDir dir;
    const QString path = dir.filePath("log");
    // "w" creates the file with one line and "a" adds a second, hence the two lines read back; the
    // later "w" empties it first and leaves just "y".
    for (const char* mode : {"w", "a"})
        redirect(holder, "stderr", path, mode,
                 [&](TextStreamPtr) { holder.stream("stderr")->write("x\n"); });
    EXPECT_EQ(readFile(path), "x\nx\n");
    redirect(holder, "stderr", path, "w", [&](TextStreamPtr s) { s->write("y"); });
    EXPECT_EQ(readFile(path), "y");
    // The earlier redirects flushed old, so their entries have to go before the check that the
    // failed one flushed nothing.
    journal.clear();
    EXPECT_THROW(redirect(holder, "stderr", dir.filePath("no/such/dir/f"), [](TextStreamPtr) {}),
                 FileError);
    EXPECT_EQ(holder.stream("stderr"), old);
    EXPECT_FALSE(journal.contains("old:flush"));
}
