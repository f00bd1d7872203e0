// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Each kind of edit on a small alignment: the rows it gives, its name, and
// its undo giving back the rows as opened, byte for byte.
#include "stelvane/alignment/alignmentdocument.h"
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>

using namespace stelvane;

namespace {

using Rows = std::vector<std::pair<QByteArray, QByteArray>>;
using Edit = AlignmentEdit;

// Odd names, lower case, both gap signs; column 5 holds only gaps.
const QByteArray kOpened = QByteArrayLiteral(
    ">Seq one|x\nAC-gt.A\n>b\n-.ACG--\n>\xc3\x9c\xc3\xb1 name\nacg-u-a\n>p4\nMK-LE.-\n");

// Takes names and cells as plain bytes, so that two alignments compare with == and a failure shows
// exactly which row differs.
Rows rowsOf(const AlignmentModel& model) {
    Rows rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows.emplace_back(model.nameBytes(r).toByteArray(), model.row(r).toByteArray());
    return rows;
}

// Must stand after kOpened and before kCases: constants of one file are initialised from top to
// bottom, and the table's rows are built from this one.
const Rows kOriginal = rowsOf(*AlignmentModel::fromBytes(kOpened));

// The opened rows with some replaced: {index, cells}; a name of its own too.
Rows with(std::initializer_list<std::pair<int, const char*>> changes) {
    // Starts from a copy, so names and unlisted rows stay as opened: {{1, "--.ACG-"}} changes the
    // cells of row 1 alone. Indexes are not checked and must be 0 to 3.
    Rows rows = kOriginal;
    for (const auto& [r, cells] : changes) rows[size_t(r)].second = cells;
    return rows;
}

// Takes indexes of the opened rows in the order expected; one left out is a deleted row, so {1, 3}
// is what deleting rows 0 and 2 leaves.
Rows inOrder(std::initializer_list<int> order) {
    Rows rows;
    for (int r : order) rows.push_back(kOriginal[size_t(r)]);
    return rows;
}

// For edits that touch the whole width: one string for each opened row, from the top. More than
// four would write past the end.
Rows eachRow(std::initializer_list<const char*> cells) {
    Rows rows = kOriginal;
    size_t r = 0;
    for (const char* c : cells) rows[r++].second = c;
    return rows;
}

// One edit of kOpened with all that is expected of it; both parameterised tests read the same
// table.
struct EditCase {
    const char* name;
    Edit edit;
    Rows rows;         // empty: refused
    const char* step;  // the step's name
    // Columns the edit reports as removed, not the change in width of a single row.
    int removed = 0;
    // True when appending had to widen the opened rows. InsertGapsWidening widens them as well,
    // but expects false.
    bool padded = false;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the struct's
// raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

Rows renamed() {
    Rows rows = kOriginal;
    rows[1].first = "new name";
    return rows;
}

// The longer case appends ACGT and ACGTA, one sequence of 9 cells over two lines, so the opened
// rows of 7 get two gaps each and "AC" gets seven. The other case brings exactly 7 cells and pads
// nothing.
Rows appended(bool longer) {
    Rows rows = kOriginal;
    if (!longer) {
        rows.emplace_back("x y", "AAAAAAA");
        return rows;
    }
    for (auto& row : rows) row.second += "--";
    rows.emplace_back("new one", "AC-------");
    rows.emplace_back("long", "ACGTACGTA");
    return rows;
}

// Blocks are {first row, first column, last row, last column}, ends included.
// DeleteGappyColumns(0.25) shows its limit: columns 0, 1 and 3 have one gap in four rows, exactly
// 0.25, and stay; columns 2 and 6 have two and column 5 four, so three go. Sorting by length
// counts 5, 3, 5 and 4 residues, giving 1, 3, 0, 2: shortest first, equal rows in their opened
// order. Sliding "gt" of row 0 by 2 would cover the A in column 6, so it is refused.
const EditCase kCases[] = {
    {"InsertGapsIntoTrailingGaps", Edit::insertGaps({1}, 1, 1), with({{1, "--.ACG-"}}),
     "Insert 1 gap"},
    {"InsertGapsWidening", Edit::insertGaps({0}, 2, 2),
     eachRow({"AC---gt.A", "-.ACG----", "acg-u-a--", "MK-LE.---"}), "Insert 2 gaps"},
    {"DeleteGapsInBlock", Edit::deleteGaps({0, 0, 1, 3}), with({{0, "ACg-t.A"}, {1, "AC-.G--"}}),
     "Delete gaps"},
    {"SlideBlockLeft", Edit::slideBlock({1, 2, 1, 4}, -2), with({{1, "ACG-.--"}}), "Slide block"},
    {"SlideBlockRight", Edit::slideBlock({1, 2, 1, 4}, 2), with({{1, "-.--ACG"}}), "Slide block"},
    {"SlideBlockOntoResidue", Edit::slideBlock({0, 3, 0, 4}, 2), {}, ""},
    {"SlideBlockPastEdge", Edit::slideBlock({1, 0, 1, 1}, -1), {}, ""},
    {"DeleteRows", Edit::deleteRows({0, 2}), inOrder({1, 3}), "Delete 2 rows"},
    {"RenameRow", Edit::renameRow(1, "new name"), renamed(), "Rename row"},
    {"RenameRowEmpty", Edit::renameRow(1, " "), {}, ""},
    {"MoveRowsUp", Edit::moveRows({1, 2}, -1), inOrder({1, 2, 0, 3}), "Move 2 rows"},
    {"MoveRowsDownAtEdge", Edit::moveRows({0, 3}, 1), inOrder({1, 0, 2, 3}), "Move 2 rows"},
    {"MoveRowsTo", Edit::moveRowsTo({0, 1}, 2), inOrder({2, 3, 0, 1}), "Move 2 rows"},
    {"SortByName", Edit::sortRows(Edit::SortKey::Name), inOrder({1, 3, 0, 2}), "Sort rows by name"},
    {"SortByLength", Edit::sortRows(Edit::SortKey::UngappedLength), inOrder({1, 3, 0, 2}),
     "Sort rows by length"},
    {"SortByIdentity", Edit::sortRows(Edit::SortKey::Identity, 0), inOrder({0, 2, 1, 3}),
     "Sort rows by identity"},
    {"DeleteColumns", Edit::deleteColumns({0, 6}), eachRow({"C-gt.", ".ACG-", "cg-u-", "K-LE."}),
     "Delete 2 columns", 2},
    {"DeleteGapOnlyColumns", Edit::deleteGapOnlyColumns(),
     eachRow({"AC-gtA", "-.ACG-", "acg-ua", "MK-LE-"}), "Delete 1 gap-only column", 1},
    {"DeleteGappyColumns", Edit::deleteGappyColumns(0.25),
     eachRow({"ACgt", "-.CG", "ac-u", "MKLE"}), "Delete 3 gappy columns", 3},
    {"RemoveAllGaps", Edit::removeAllGaps({1, 3}), with({{1, "ACG----"}, {3, "MKLE---"}}),
     "Remove gaps"},
    {"ReverseComplementDnaAndRna", Edit::reverseComplement({0, 2}),
     with({{0, "T.ac-GT"}, {2, "u-a-cgu"}}), "Reverse-complement 2 rows"},
    {"ReverseComplementProtein", Edit::reverseComplement({3}), {}, ""},
    {"AppendLongerRows", Edit::appendRows(">new one\nAC\n>long\nACGT\nACGTA\n"), appended(true),
     "Append 2 rows", 0, true},
    {"AppendRowsOfTheWidth", Edit::appendRows(">x y\r\nAAAAAAA\r\n"), appended(false),
     "Append 1 row"},
    {"AppendNoFasta", Edit::appendRows("ACGT\n"), {}, ""},
};

class Editing : public ::testing::TestWithParam<EditCase> {};

}  // namespace

TEST_P(Editing, GivesItsRowsAndItsUndoTheOpenedOnes) {
    const EditCase& c = GetParam();
    AlignmentDocument document(AlignmentModel::fromBytes(kOpened));
    // A refused edit has to throw and leave no trace, neither in the rows nor as a step to undo.
    if (c.rows.empty()) {
        EXPECT_THROW(document.apply(c.edit), ValueError);
        EXPECT_EQ(rowsOf(*document.current()), kOriginal);
        EXPECT_FALSE(document.canUndo());
        return;
    }
    const AppliedEdit done = document.apply(c.edit);
    EXPECT_EQ(rowsOf(*document.current()), c.rows);
    EXPECT_EQ(done.name, QString::fromUtf8(c.step));
    EXPECT_EQ(document.undoName(), QString::fromUtf8(c.step));
    EXPECT_EQ(done.removedColumns, c.removed);
    EXPECT_EQ(done.padded, c.padded);
    EXPECT_TRUE(document.modified());
    // Undoing the only step leads back to the opened state, so the document counts as unmodified
    // again; redo must then give the edit's rows once more.
    document.undo();
    EXPECT_EQ(rowsOf(*document.current()), kOriginal);
    EXPECT_FALSE(document.modified());
    document.redo();
    EXPECT_EQ(rowsOf(*document.current()), c.rows);
}

// The journal keeps the edit as bytes: what comes back applies the same way.
TEST_P(Editing, GivesTheSameRowsFromItsSerialisedForm) {
    const EditCase& c = GetParam();
    // A refused edit has no result to compare, so these cases pass here without a check.
    if (c.rows.empty()) return;
    const auto opened = AlignmentModel::fromBytes(kOpened);
    const AppliedEdit done = applyEdit(*opened, Edit::deserialise(c.edit.serialise()));
    EXPECT_EQ(rowsOf(*done.after), c.rows);
    // The inverse goes through bytes as well, and it applies to the edited rows, not to the opened
    // ones.
    const AppliedEdit undone = applyEdit(*done.after, Edit::deserialise(done.inverse.serialise()));
    EXPECT_EQ(rowsOf(*undone.after), kOriginal);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Kinds, Editing, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditingDocument, IsUnmodifiedAgainAtTheSavedPointOnly) {
    AlignmentDocument document(AlignmentModel::fromBytes(kOpened));
    document.apply(Edit::deleteRows({0}));
    document.markSaved();
    EXPECT_FALSE(document.modified());
    document.apply(Edit::deleteRows({0}));
    EXPECT_TRUE(document.modified());
    // Back at the saved point, with one row deleted; the next undo goes to before it, which
    // differs from what was saved.
    document.undo();
    EXPECT_FALSE(document.modified());
    document.undo();
    EXPECT_TRUE(document.modified());
    // A new step after undoing past the saved point makes it unreachable.
    document.apply(Edit::renameRow(0, "other"));
    // This gives the opened rows, while the saved state lacked the first of them, so the document
    // is still modified.
    document.undo();
    EXPECT_TRUE(document.modified());
}

TEST(EditingDocument, RefusesAPreparedEditWhenTheDocumentChangedMeanwhile) {
    AlignmentDocument document(AlignmentModel::fromBytes(kOpened));
    // The request is taken from the four opened rows; the deletion below makes the sort prepared
    // from it out of date before it is committed.
    const auto request = document.request(Edit::sortRows(Edit::SortKey::Name));
    auto prepared = AlignmentDocument::prepare(request);
    document.apply(Edit::deleteRows({0}));
    EXPECT_THROW(document.commit(std::move(prepared)), RuntimeError);
    // Three rows: the deletion stayed and the refused sort changed nothing.
    EXPECT_EQ(document.current()->rowCount(), 3);
}

TEST(EditingDocument, DropsTheOldestStepsBeyondItsHistoryLimit) {
    AlignmentDocument document(AlignmentModel::fromBytes(kOpened));
    // With room for one step, the second deletion pushes out the first: the rows go from 4 to 2,
    // one undo gives 3, and the fourth cannot come back.
    document.setHistoryLimit(1);
    document.apply(Edit::deleteRows({0}));
    document.apply(Edit::deleteRows({0}));
    EXPECT_TRUE(document.canUndo());
    document.undo();
    EXPECT_FALSE(document.canUndo());
    EXPECT_EQ(document.current()->rowCount(), 3);
}

// The recorder fails (a full disk): the step does not show.
TEST(EditingDocument, KeepsItsStateWhenTheRecorderRefusesAStep) {
    AlignmentDocument document(AlignmentModel::fromBytes(kOpened));
    document.setRecorder([](AlignmentDocument::Step, const AlignmentEdit&) {
        throw FileError(QStringLiteral("disk full"));
    });
    // The recorder's own exception reaches the caller of apply(), with its type kept.
    EXPECT_THROW(document.apply(Edit::deleteRows({0})), FileError);
    EXPECT_EQ(rowsOf(*document.current()), kOriginal);
    EXPECT_FALSE(document.canUndo());
}
