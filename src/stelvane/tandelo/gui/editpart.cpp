// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/editpart.h"

#include "stelvane/alignment/widgets/alignmentview.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/widgets/actionhints.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <numeric>

namespace stelvane::tandelo {

using Step = AlignmentDocument::Step;

namespace {

// Both ends count: span(2, 4) gives 2, 3, 4. When last lies below first, the max with 0 yields an
// empty list; without it a negative count would turn into a huge size_t.
std::vector<int> span(int first, int last) {
    std::vector<int> numbers(size_t(std::max(0, last - first + 1)));
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

// Joins what is worth telling about a step: 1 gives "1 column removed", 3 gives "3 columns
// removed", and padding is added after "; ". It stays empty when neither happened, and edited()
// then carries an empty note.
QString noteOf(const AppliedEdit& applied) {
    QStringList said;
    if (applied.removedColumns)
        said << QStringLiteral("%1 column%2 removed")
                    .arg(applied.removedColumns)
                    .arg(applied.removedColumns == 1 ? "" : "s");
    if (applied.padded) said << QStringLiteral("rows padded with gaps at their end");
    return said.join(QStringLiteral("; "));
}

// An empty string means that no override is set. The static sits inside a function, so it is made
// on first use whichever code asks first.
QString& journalFolderOverride() {
    static QString folder;
    return folder;
}

}  // namespace

// Puts the new folder in place and keeps the one it replaced, so scopes can nest. They must end in
// reverse order of their making, or an older folder comes back too early. An empty path makes
// path() fall back to the user's state folder.
JournalFolder::JournalFolder(QString path)
    : previous_(std::exchange(journalFolderOverride(), path)) {}

JournalFolder::~JournalFolder() {
    journalFolderOverride() = previous_;
}

QString JournalFolder::path() {
    if (!journalFolderOverride().isEmpty()) return journalFolderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/journals");
}

// The part is a child of the window, which therefore deletes it. The commands are made before the
// signals are connected and before the first updateCommands(), which walks the list of them.
EditPart::EditPart(QWidget* window, AlignmentView* view, QString journalFolder)
    : QObject(window), window_(window), view_(view), journalFolder_(std::move(journalFolder)) {
    setObjectName(QStringLiteral("edits"));
    // The dialog speaks in percent, the edit takes a share: 50 becomes 0.5. Cancelling gives no
    // value, which deleteGappyColumns() tells apart from a threshold of 0.
    askThreshold = [this]() -> std::optional<double> {
        bool ok = false;
        const double percent = QInputDialog::getDouble(
            window_, window_->windowTitle(),
            QStringLiteral("Delete the columns with more gaps than this share of rows (%):"), 50, 0,
            100, 1, &ok);
        return ok ? std::optional(percent / 100) : std::nullopt;
    };
    // Cancelling gives no value; an empty name accepted with OK does come back, and rename()
    // ignores it.
    askName = [this](const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(window_, window_->windowTitle(),
                                                   QStringLiteral("Name of the row:"),
                                                   QLineEdit::Normal, current, &ok);
        return ok ? std::optional(name) : std::nullopt;
    };
    makeCommands();
    connect(view_, &AlignmentView::nameActivated, this, &EditPart::rename);
    connect(view_, &AlignmentView::selectionChanged, this, &EditPart::updateCommands);
    updateCommands();
}

EditPart::~EditPart() {
    // A default-constructed future has no state, and waiting on one is undefined, hence the check
    // for a document that never had a step off the thread.
    if (job_.valid()) job_.wait();
}

void EditPart::makeCommands() {
    using Key = QKeySequence;
    // One command, or a separator when key is null. The key becomes the action's object name, by
    // which command() finds it and updateCommands() decides when it is enabled, so renaming a key
    // can change that rule: "delete" needs a selection, while names beginning with "delete_" need
    // only a document.
    struct Row {
        const char* key;
        const char* text;
        QList<QKeySequence> shortcuts;
        const char* tip;
        std::function<void()> command;
    };
    const auto sortBy = [this](AlignmentEdit::SortKey key) {
        return [this, key] { sortRows(key); };
    };
    // The order here is the order in the view's context menu and in commands(). Commands that call
    // ask() without a selection keep the one the view has when the step shows; those passing
    // CellRange{} replace it, as the old row or column numbers would then cover other cells.
    const Row rows[] = {
        {"undo", "&Undo", {Key::Undo}, "Undo the last edit", [this] { ask(Step::Undo); }},
        {"redo",
         "&Redo",
         {Key(QStringLiteral("Ctrl+Shift+Z")), Key(QStringLiteral("Ctrl+Y"))},
         "Redo the edit undone last",
         [this] { ask(Step::Redo); }},
        {nullptr, nullptr, {}, nullptr, {}},
        {"insert_gap",
         "&Insert gap",
         {Key(Qt::Key_Space)},
         "Insert a gap before the selection, in its rows",
         [this] { insertGap(); }},
        {"delete",
         "&Delete",
         {Key(Key::Delete), Key(Qt::Key_Backspace)},
         "Delete the selected rows or columns, or the gaps in the selected block",
         [this] { deleteSelection(); }},
        {"slide_left",
         "Slide &left",
         {Key(QStringLiteral("Ctrl+Left"))},
         "Slide the selected block one column left, into gaps",
         [this] { slide(-1); }},
        {"slide_right",
         "Slide &right",
         {Key(QStringLiteral("Ctrl+Right"))},
         "Slide the selected block one column right, into gaps",
         [this] { slide(1); }},
        {nullptr, nullptr, {}, nullptr, {}},
        {"move_up",
         "Move rows &up",
         {Key(QStringLiteral("Alt+Up"))},
         "Move the selected rows up by one",
         [this] { moveRows(-1); }},
        {"move_down",
         "Move rows do&wn",
         {Key(QStringLiteral("Alt+Down"))},
         "Move the selected rows down by one",
         [this] { moveRows(1); }},
        {"sort_name",
         "Sort rows by &name",
         {},
         "Sort the rows by name",
         sortBy(AlignmentEdit::SortKey::Name)},
        {"sort_length",
         "Sort rows by &length",
         {},
         "Sort the rows by their length without gaps",
         sortBy(AlignmentEdit::SortKey::UngappedLength)},
        {"sort_identity",
         "Sort rows by &identity",
         {},
         "Sort the rows by identity to the first selected row",
         sortBy(AlignmentEdit::SortKey::Identity)},
        {"rename",
         "Rena&me row",
         {Key(Qt::Key_F2)},
         "Rename the selected row",
         [this] {
             // Only the topmost selected row is renamed. The check comes first because front() on
             // an empty vector is undefined.
             if (const auto rows = selectedRows(); !rows.empty()) rename(rows.front());
         }},
        {nullptr, nullptr, {}, nullptr, {}},
        {"remove_gaps",
         "Remove all &gaps from rows",
         {},
         "Remove every gap from the selected rows, to realign them later",
         [this] { ask(AlignmentEdit::removeAllGaps(selectedRows())); }},
        {"reverse_complement",
         "Reverse &complement rows",
         {},
         "Reverse-complement the selected DNA or RNA rows",
         [this] { ask(AlignmentEdit::reverseComplement(selectedRows())); }},
        {"delete_gap_columns",
         "Delete gap-only c&olumns",
         {},
         "Delete the columns that hold nothing but gaps",
         [this] { ask(AlignmentEdit::deleteGapOnlyColumns(), CellRange{}); }},
        {"delete_gappy_columns",
         "Delete ga&ppy columns...",
         {},
         "Delete the columns whose share of gaps is above a threshold",
         [this] { deleteGappyColumns(); }},
        {"paste_rows",
         "&Paste rows",
         {Key::Paste},
         "Add FASTA rows from the clipboard at the end",
         [this] { pasteRows(); }},
    };
    // In the view's context menu, after its own commands.
    auto* apart = new QAction(this);
    // This separator is left out of commands_, so the list given to a menu does not begin with
    // one.
    apart->setSeparator(true);
    view_->addAction(apart);
    for (const Row& row : rows) {
        auto* item = new QAction(this);
        if (!row.key) {
            item->setSeparator(true);
            view_->addAction(item);
            commands_ << item;
            continue;
        }
        item->setText(QString::fromUtf8(row.text));
        item->setObjectName(QString::fromUtf8(row.key));
        item->setShortcuts(row.shortcuts);
        // Keys that mean something else elsewhere (Space, Delete) edit only in the view.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        item->setStatusTip(QString::fromUtf8(row.tip));
        widgets::tipWithShortcut(item);
        // The connection keeps its own copy of the function, so the command outlives the local
        // table.
        connect(item, &QAction::triggered, this, row.command);
        view_->addAction(item);
        commands_ << item;
    }
}

QAction* EditPart::command(const QString& objectName) const {
    for (QAction* item : commands_)
        if (item->objectName() == objectName) return item;
    return nullptr;
}

// The old document, its journal and its waiting steps go first, whatever the model is. A null or
// unaligned model then leaves the part without a document, and the commands are disabled.
void EditPart::take(std::shared_ptr<const AlignmentModel> model, JournalSource source) {
    drop();
    if (model && model->isAligned())
        record(std::make_unique<AlignmentDocument>(std::move(model)), std::move(source));
}

void EditPart::takeRecovered(std::unique_ptr<AlignmentDocument> document,
                             std::unique_ptr<EditJournal> journal, JournalSource source) {
    // This must come before the new journal is set, since drop() removes whatever journal_ holds.
    // The journal must in turn be in place before any step is made, or the recorder would start
    // another.
    drop();
    journal_ = std::move(journal);
    record(std::move(document), std::move(source));
}

void EditPart::record(std::unique_ptr<AlignmentDocument> document, JournalSource source) {
    document_ = std::move(document);
    source_ = std::move(source);
    // The journal is created by the first recorded step, so a document that is only looked at
    // leaves none behind. A recovered document already has its journal and goes on writing to it.
    // This also replaces the recorder set in recover().
    document_->setRecorder([this](Step step, const AlignmentEdit& edit) {
        if (!journal_) startJournal();
        journal_->record(step, edit);
    });
    updateCommands();
}

// Static, and free of any part's state, so it can run on another thread; takeRecovered() then
// hands the result over to a part.
EditPart::Recovered EditPart::recover(const RecoveredJournal& found, const QString& folder) {
    if (const QString why = found.mismatch(); !why.isEmpty()) throw ValueError(why);
    Recovered recovered;
    recovered.source = found.source();
    const auto base = found.openBase();
    recovered.document = std::make_unique<AlignmentDocument>(base);
    recovered.journal = EditJournal::create(folder, recovered.source,
                                            recovered.source.path.isEmpty() ? base.get() : nullptr);
    // The recorder holds the bare pointer because the journal object stays where it is when the
    // Recovered that owns it is moved.
    EditJournal* journal = recovered.journal.get();
    // Set before the replay, so that the replayed steps are written to the new journal as well.
    recovered.document->setRecorder(
        [journal](Step step, const AlignmentEdit& edit) { journal->record(step, edit); });
    found.replay(*recovered.document);
    // The order matters: the old journal is discarded only once the new one is synced. If anything
    // before that throws, the old one is still there to recover from.
    journal->sync();
    found.discard();
    return recovered;
}

void EditPart::drop() {
    // The result of a step still on its thread carries the old number and is ignored when it
    // arrives. That is why working_ can be cleared here without waiting for the thread, and the
    // next document can begin its own steps.
    ++generation_;
    pending_.clear();
    working_ = false;
    if (journal_) {
        // A journal that can't be removed is only logged: the document is given up either way, and
        // the rest of the clean-up must still run.
        try {
            journal_->remove();
        } catch (const std::exception& error) {
            qWarning("%s", qPrintable(Error::of(error)->message()));
        }
    }
    journal_.reset();
    document_.reset();
    updateCommands();
}

void EditPart::saved() {
    // With the journal reset, the next step goes through startJournal() again and opens a new one,
    // against the source set below.
    if (!document_) return;
    document_->markSaved();
    if (journal_) journal_->remove();
    journal_.reset();
    // Later steps apply to what was saved, which the next journal keeps a copy of.
    source_ = JournalSource::unsaved(source_.displayName);
    updateCommands();
}

// Steps go to the journal from the first that is made. A document without a
// durable source copies its base there; see EditJournal::create.
void EditPart::startJournal() {
    journal_ = EditJournal::create(journalFolder_, source_,
                                   source_.path.isEmpty() ? document_->current().get() : nullptr);
}

void EditPart::ask(Work work, std::optional<CellRange> selection) {
    if (!document_) return;
    // Every step goes through the queue, so the order asked is the order made. While one is on its
    // thread the new one just waits; the result's arrival calls next() again.
    pending_.push_back({std::move(work), selection});
    if (!working_) next();
}

// Makes waiting steps until the queue is empty or one goes to a thread, which sets working_ and
// ends the loop. Each request is made only when its turn comes, so it builds on the document the
// previous step left.
void EditPart::next() {
    while (!working_ && !pending_.empty() && document_) {
        Pending step = std::move(pending_.front());
        pending_.pop_front();
        AlignmentDocument::Request request;
        try {
            request = std::holds_alternative<Step>(step.work)
                          ? document_->request(std::get<Step>(step.work))
                          : document_->request(std::get<AlignmentEdit>(step.work));
        } catch (const std::exception&) {
            continue;  // nothing to undo or redo: the key did nothing
        }
        const AlignmentModel& from = *request.from;
        // Widened before multiplying: 50,000 rows by 50,000 columns is 2.5 billion cells, more
        // than an int holds. The limit itself still counts as small: 2,000 by 2,000 is exactly
        // 4,000,000 and is edited at once, 2,000 by 2,001 goes to a thread.
        if (qint64(from.rowCount()) * from.columnCount() <= syncLimit) {
            try {
                finish(AlignmentDocument::prepare(request), step.selection);
            } catch (const std::exception& error) {
                fail(Error::of(error)->message());
            }
            continue;
        }
        // Set before the thread starts, so that steps asked meanwhile are queued. The commands
        // stay enabled during the work, as updateCommands() does not look at this flag.
        working_ = true;
        updateCommands();
        // The destructor waits for the step: what it posts back then finds no receiver.
        job_ = std::async(std::launch::async, [this, request, selection = step.selection,
                                               generation = generation_] {
            // Stays empty when the step fails, and failure then holds the message. The exception
            // is caught here because job_ is only waited on, which would not rethrow it.
            std::optional<AlignmentDocument::Prepared> prepared;
            QString failure;
            try {
                prepared = AlignmentDocument::prepare(request);
            } catch (const std::exception& error) {
                failure = Error::of(error)->message();
            }
            // The thread works on its own copy of the request; the commit happens back on this
            // object's thread, where the other uses of document_ are.
            QMetaObject::invokeMethod(
                this,
                [this, prepared = std::move(prepared), failure, selection, generation]() mutable {
                    // Returns before touching working_, which may by now belong to a step of the
                    // next document; clearing it would let two steps run side by side.
                    if (generation != generation_) return;
                    working_ = false;
                    if (prepared)
                        finish(std::move(*prepared), selection);
                    else
                        fail(failure);
                    next();
                },
                Qt::QueuedConnection);
        });
    }
    updateCommands();
}

void EditPart::finish(AlignmentDocument::Prepared prepared, std::optional<CellRange> selection) {
    // Read before the commit, which moves prepared away.
    const QString note = noteOf(prepared.applied);
    try {
        // A commit that returns false ends the step quietly: the view is left alone and neither
        // edited() nor refused() is sent.
        if (!document_->commit(std::move(prepared))) return;
    } catch (const std::exception& error) {
        return fail(Error::of(error)->message());
    }
    const AlignmentModel& now = *document_->current();
    // Without a selection of the step's own, the view's is kept if it still fits. With 8 rows
    // left, a selection reaching row 9 is cleared, since the last row is now 7.
    CellRange shown = selection.value_or(view_->selection());
    if (!shown.isEmpty() && (shown.bottom >= now.rowCount() || shown.right >= now.columnCount()))
        shown = {};
    // The view shows the step before edited() is sent, so receivers find the view and the document
    // in agreement.
    view_->showEdited(document_->current(), shown);
    updateCommands();
    emit edited(note);
}

void EditPart::fail(const QString& message) {
    updateCommands();
    emit refused(message);
}

// Must run after each change of document, history or selection, as the commands hold no state of
// their own. The undo and redo names are read only when the action is enabled, which implies a
// document.
void EditPart::updateCommands() {
    const bool open = document_ != nullptr;
    const bool selected = open && !view_->selection().isEmpty();
    for (QAction* item : commands_) {
        if (item->isSeparator()) continue;
        const QString key = item->objectName();
        if (key == QLatin1String("undo")) {
            item->setEnabled(open && document_->canUndo());
            item->setText(item->isEnabled() ? QStringLiteral("&Undo ") + document_->undoName()
                                            : QStringLiteral("&Undo"));
        } else if (key == QLatin1String("redo")) {
            item->setEnabled(open && document_->canRedo());
            item->setText(item->isEnabled() ? QStringLiteral("&Redo ") + document_->redoName()
                                            : QStringLiteral("&Redo"));
        } else if (key.startsWith(QLatin1String("sort")) ||
                   key.startsWith(QLatin1String("delete_")) || key == QLatin1String("paste_rows")) {
            // These work on the whole alignment and need no selection, except the sort by
            // identity, which compares with the first selected row.
            item->setEnabled(open && (key != QLatin1String("sort_identity") || selected));
        } else {
            item->setEnabled(selected);
        }
    }
}

std::vector<int> EditPart::selectedRows() const {
    const CellRange selection = view_->selection();
    if (!document_ || selection.isEmpty()) return {};
    return span(selection.top, selection.bottom);
}

// Whole columns go, or whole rows, or else the gaps inside the block.
void EditPart::deleteSelection() {
    const CellRange selection = view_->selection();
    if (!document_ || selection.isEmpty()) return;
    const AlignmentModel& model = *document_->current();
    // In an alignment of 5 rows and 100 columns, rows 0 to 4 with columns 10 to 12 delete three
    // columns, and rows 1 to 2 with columns 0 to 99 delete two rows. With a single row, allRows
    // holds for any selection, so part of that row deletes columns, not gaps.
    const bool allColumns = selection.left == 0 && selection.right == model.columnCount() - 1;
    const bool allRows = selection.top == 0 && selection.bottom == model.rowCount() - 1;
    if (allRows && !allColumns)
        return ask(AlignmentEdit::deleteColumns(span(selection.left, selection.right)),
                   CellRange{});
    if (allColumns && !allRows)
        return ask(AlignmentEdit::deleteRows(span(selection.top, selection.bottom)), CellRange{});
    if (allRows && allColumns)
        return fail(
            QStringLiteral("An alignment keeps at least one row: select the rows to "
                           "delete by their names, or the columns by the ruler."));
    ask(AlignmentEdit::deleteGaps(selection));
}

void EditPart::insertGap() {
    CellRange selection = view_->selection();
    if (!document_ || selection.isEmpty()) return;
    const std::vector<int> rows = span(selection.top, selection.bottom);
    const int column = selection.left;
    // The selection follows its residues: with columns 5 to 7 selected, the gap goes in at 5 and
    // the residues are then at 6 to 8. Pressing the key again adds another gap before the same
    // block.
    ++selection.left, ++selection.right;
    ask(AlignmentEdit::insertGaps(rows, column, 1), selection);
}

void EditPart::slide(int offset) {
    CellRange selection = view_->selection();
    if (!document_ || selection.isEmpty()) return;
    // Built before the selection is shifted, because the edit needs the block's present place; the
    // shifted range is what shows afterwards.
    const AlignmentEdit edit = AlignmentEdit::slideBlock(selection, offset);
    selection.left += offset, selection.right += offset;
    ask(edit, selection);
}

void EditPart::moveRows(int offset) {
    CellRange selection = view_->selection();
    if (!document_ || selection.isEmpty()) return;
    const int rows = document_->current()->rowCount();
    const AlignmentEdit edit = AlignmentEdit::moveRows(selectedRows(), offset);
    // The selection moves along only if it stays inside: of 10 rows, 8 to 9 moved down by one
    // would end at 10, so it stays put.
    if (selection.top + offset >= 0 && selection.bottom + offset < rows)
        selection.top += offset, selection.bottom += offset;
    ask(edit, selection);
}

void EditPart::deleteGappyColumns() {
    if (!document_) return;
    if (const auto threshold = askThreshold())
        ask(AlignmentEdit::deleteGappyColumns(*threshold), CellRange{});
}

void EditPart::sortRows(AlignmentEdit::SortKey key) {
    if (!document_) return;
    const std::vector<int> rows = selectedRows();
    // -1 stands for no selected row. The selection is cleared because its row numbers would point
    // at other rows after sorting.
    ask(AlignmentEdit::sortRows(key, rows.empty() ? -1 : rows.front()), CellRange{});
}

void EditPart::pasteRows() {
    const QString text = QApplication::clipboard()->text();
    if (!document_ || text.isEmpty()) return;
    // The rows are added at the end, so the numbers of the selected rows still hold and the
    // selection is kept.
    ask(AlignmentEdit::appendRows(text.toUtf8()));
}

void EditPart::rename(int row) {
    // The row comes from the command or from a name activated in the view, which may happen
    // without a document, so both are checked before the name is read.
    if (!document_ || row < 0 || row >= document_->current()->rowCount()) return;
    const auto name = askName(document_->current()->name(row));
    if (!name || name->isEmpty()) return;
    ask(AlignmentEdit::renameRow(row, name->toUtf8()));
}

}  // namespace stelvane::tandelo
