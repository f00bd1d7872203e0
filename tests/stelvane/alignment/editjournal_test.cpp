// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The edit journal: a program killed part way loses no step whose write
// completed; a changed source is refused; a torn last record is left out.
#include "stelvane/alignment/editjournal.h"
#include "plainalignment.h"
#include "stelvane/alignment/recoveredjournal.h"
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace stelvane;
using testing_support::PlainAlignment;

namespace {

using Edit = AlignmentEdit;
using Step = AlignmentDocument::Step;

// Records edits of a small alignment in a journal on disk, reads the journal back as a recovery
// would, and compares the replayed rows with the same steps taken on a document that has no
// journal. The fixture writes the source file, and its helpers open, list and replay; steps() is a
// shared script, so a count of steps names a state. A test that ties a journal to the source file
// calls open() first, as this also sets the hash that the journal is created with.
const QByteArray kFasta = QByteArrayLiteral(">one\nAC-GT-a\n>two x\n-CAGTta\n>three\nAC--T.a\n");

// The steps a child takes, undos and redos among them.
std::vector<std::pair<Step, Edit>> steps() {
    // Steps count from the front, undos included: after 3 the column is gone and the old name is
    // back; after 7 the sort has been undone and done again.
    return {{Step::Do, Edit::deleteColumns({0})},
            {Step::Do, Edit::renameRow(1, "renamed")},
            {Step::Undo, {}},
            {Step::Do, Edit::insertGaps({0, 2}, 1, 2)},
            {Step::Do, Edit::sortRows(Edit::SortKey::Name)},
            {Step::Undo, {}},
            {Step::Redo, {}},
            {Step::Do, Edit::deleteRows({1})}};
}

void take(AlignmentDocument& document, const std::pair<Step, Edit>& step) {
    if (step.first == Step::Do) document.apply(step.second);
    if (step.first == Step::Undo) document.undo();
    if (step.first == Step::Redo) document.redo();
}

class Journal : public ::testing::Test {
protected:
    // Declared before the two paths below, which are built from it while the fixture is
    // constructed.
    QTemporaryDir dir;
    QString source = dir.filePath("family.fa"), folder = dir.filePath("journals");
    QByteArray hash;

    void SetUp() override {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kFasta);
        file.close();
    }

    // Hashes the bytes during the same read that builds the model, so the hash belongs to exactly
    // the rows the test edits.
    std::shared_ptr<const AlignmentModel> open() {
        QCryptographicHash sha(QCryptographicHash::Sha256);
        auto model = AlignmentModel::fromFile(source, {}, &sha);
        hash = sha.result();
        return model;
    }

    // The rows after the first `count` steps, taken without a journal.
    PlainAlignment after(int count) {
        AlignmentDocument document(AlignmentModel::fromBytes(kFasta));
        for (int i = 0; i < count; ++i) take(document, steps()[size_t(i)]);
        return PlainAlignment::of(*document.current());
    }

    // at(0) throws on an empty list, so a missing journal ends the test here; the EXPECT alone
    // would let it go on.
    RecoveredJournal only() {
        std::vector<RecoveredJournal> found = RecoveredJournal::list(folder);
        EXPECT_EQ(found.size(), 1U);
        return found.at(0);
    }

    PlainAlignment recovered(const RecoveredJournal& journal) {
        AlignmentDocument document(journal.openBase());
        journal.replay(document);
        return PlainAlignment::of(*document.current());
    }
};

}  // namespace

// The child says each completed step through a pipe and waits for a go-ahead
// before the next; it is killed while it waits, after `completed` steps.
TEST_F(Journal, RecoversExactlyTheStepsWhoseWriteCompletedBeforeAKill) {
    for (const int completed : {1, 4, 7}) {
        SCOPED_TRACE(completed);
        QDir(folder).removeRecursively();
        // Before the fork, so that the child inherits both the model and the hash.
        const auto model = open();
        int told[2], goAhead[2];
        ASSERT_EQ(::pipe(told), 0);
        ASSERT_EQ(::pipe(goAhead), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(told[0]);
            ::close(goAhead[1]);
            const auto journal =
                EditJournal::create(folder, JournalSource::ofFile(source, hash, "family.fa"));
            AlignmentDocument document(model);
            document.setRecorder([&](Step step, const Edit& edit) { journal->record(step, edit); });
            char byte = 0;
            for (const auto& step : steps()) {
                take(document, step);
                // The child must leave through _exit: returning would run the rest of the tests in
                // a second process and remove the parent's temporary folder.
                if (::write(told[1], "s", 1) != 1 || ::read(goAhead[0], &byte, 1) != 1) ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(told[1]);
        ::close(goAhead[0]);
        char byte = 0;
        // For 4 completed steps the parent reads four reports and sends three go-aheads, which
        // leaves the child blocked in its read before step five. As the parent has closed its own
        // writing end, a child that exits early makes read return 0 instead of waiting forever.
        for (int i = 0; i < completed; ++i) {
            ASSERT_EQ(::read(told[0], &byte, 1), 1);
            if (i + 1 < completed) {
                ASSERT_EQ(::write(goAhead[1], "g", 1), 1);
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        ::close(told[0]);
        ::close(goAhead[1]);

        const RecoveredJournal journal = only();
        // Undos and redos are records too, so 4 completed steps give 4 records though one of them
        // takes another back.
        EXPECT_EQ(journal.records().size(), size_t(completed));
        EXPECT_FALSE(journal.torn());
        EXPECT_TRUE(journal.mismatch().isEmpty());
        EXPECT_TRUE(journal.question().startsWith(
            QStringLiteral("Recover the unsaved edits of family.fa (%1 edit").arg(completed)));
        EXPECT_EQ(recovered(journal), after(completed));
    }
}

TEST_F(Journal, RefusesAChangedSourceAndKeepsTheJournalAsideWhenAsked) {
    const auto model = open();
    {
        const auto journal =
            EditJournal::create(folder, JournalSource::ofFile(source, hash, "family.fa"));
        journal->record(Step::Do, Edit::deleteRows({0}));
    }
    // Same size, other bytes.
    QFile file(source);
    // ReadWrite keeps the existing bytes, where WriteOnly alone would truncate the file. The
    // header '>one' becomes '> ne'.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write("> ");
    file.close();
    const RecoveredJournal journal = only();
    EXPECT_TRUE(journal.mismatch().contains(QStringLiteral("changed since it was edited")));
    EXPECT_THROW(journal.openBase(), FileError);
    const QString kept = journal.keepAside();
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(RecoveredJournal::list(folder).empty());
    EXPECT_EQ(RecoveredJournal::read(kept).records().size(), 1U);
}

TEST_F(Journal, LeavesOutATornLastRecord) {
    const auto model = open();
    QString path;
    {
        const auto journal =
            EditJournal::create(folder, JournalSource::ofFile(source, hash, "family.fa"));
        for (int i = 0; i < 3; ++i)
            journal->record(steps()[size_t(i)].first, steps()[size_t(i)].second);
        journal->sync();
        path = journal->path();
    }
    const qint64 whole = QFileInfo(path).size();
    // The cuts are taken from the whole size and grow, so resize only shortens the file;
    // lengthening it again would fill in zero bytes. Each cut ends inside the third record, an
    // undo, so the rename it took back is still in the rows.
    for (const qint64 cut : {1, 5, 9}) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(QFile::resize(path, whole - cut));
        const RecoveredJournal journal = RecoveredJournal::read(path);
        EXPECT_EQ(journal.records().size(), 2U);
        EXPECT_TRUE(journal.torn());
        EXPECT_EQ(recovered(journal), after(2));
    }
}

// A result in a temporary folder: the journal keeps its own copy to start from.
TEST_F(Journal, KeepsACopyOfABaseWithoutSourceAndRemovesItWithTheJournal) {
    const auto model = AlignmentModel::fromBytes(kFasta);
    auto journal = EditJournal::create(folder, JournalSource::unsaved("Result 3"), model.get());
    AlignmentDocument document(model);
    document.setRecorder([&](Step step, const Edit& edit) { journal->record(step, edit); });
    for (int i = 0; i < 5; ++i) take(document, steps()[size_t(i)]);
    // The journal is still open for writing here, so its five records must be readable without
    // closing it first.
    const RecoveredJournal found = only();
    EXPECT_TRUE(found.mismatch().isEmpty());
    EXPECT_EQ(recovered(found), after(5));
    journal->remove();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}
