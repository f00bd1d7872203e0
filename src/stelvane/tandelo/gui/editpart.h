// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The alignment on show as a document the user edits: the edit commands on
// the view's selection, undo and redo, and the journal that keeps every step
// until the document is saved. A document of more than `syncLimit` cells is
// edited on a thread of its own, one step after another in the order asked,
// and each step shows once it is made; a smaller one is edited at once.
//
//   auto* edits = new EditPart(window, view, journalFolder);
//   edits->take(model, JournalSource::ofFile(path, sha256, "family.aln"));
//   menu->addActions(edits->commands());
//   connect(edits, &EditPart::edited, window, [](const QString& note) { footer(note); });
//   if (edits->modified()) ask();                     // before it is lost
//   edits->saved();                                   // after a save

#include "stelvane/alignment/alignmentdocument.h"
#include "stelvane/alignment/cellrange.h"
#include "stelvane/alignment/editjournal.h"
#include "stelvane/alignment/recoveredjournal.h"

#include <QObject>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <variant>

class AlignmentView;
class QAction;

namespace stelvane::tandelo {

// Where the window's journals go: `journals` in the user's state folder
// (QStandardPaths::AppLocalDataLocation), or while a scope lives, its folder.
class JournalFolder {
public:
    [[nodiscard]] explicit JournalFolder(QString path);
    ~JournalFolder();
    JournalFolder(const JournalFolder&) = delete;
    JournalFolder& operator=(const JournalFolder&) = delete;
    static QString path();

private:
    QString previous_;
};

class EditPart : public QObject {
    Q_OBJECT

public:
    EditPart(QWidget* window, AlignmentView* view, QString journalFolder);
    ~EditPart() override;

    // A new document of `model`, whose steps the journal keeps against `source`.
    void take(std::shared_ptr<const AlignmentModel> model, JournalSource source);
    // A document recovered from a journal, with the journal that now keeps its steps.
    void takeRecovered(std::unique_ptr<AlignmentDocument> document,
                       std::unique_ptr<EditJournal> journal, JournalSource source);
    // On any thread: the document `found` leaves, its steps kept in a new journal in
    // `folder` (the old one goes once they are); ValueError when its source changed.
    struct Recovered {
        std::unique_ptr<AlignmentDocument> document;
        std::unique_ptr<EditJournal> journal;
        JournalSource source;
    };
    static Recovered recover(const RecoveredJournal& found, const QString& folder);
    // No document any more (another file, a run): its journal goes.
    void drop();

    const AlignmentDocument* document() const { return document_.get(); }
    bool modified() const { return document_ && document_->modified(); }
    // A step is being made off the thread, or waits for one.
    bool busy() const { return working_ || !pending_.empty(); }
    // The document was saved as it is now: it is unmodified, and its journal goes.
    void saved();

    // The edit commands, in the Menu's order (separators as actions).
    QList<QAction*> commands() const { return commands_; }
    QAction* command(const QString& objectName) const;

    // Seams for tests: what the user answers when asked for a gap share or a name.
    std::function<std::optional<double>()> askThreshold;
    std::function<std::optional<QString>(const QString& current)> askName;
    qint64 syncLimit = 4'000'000;

signals:
    // A step shows; `note` says what it did when that is worth saying.
    void edited(const QString& note);
    // A step could not be made; the document is as it was.
    void refused(const QString& message);

private:
    using Work = std::variant<AlignmentEdit, AlignmentDocument::Step>;
    struct Pending {
        Work work;
        // The selection once the step shows, when it is not the document's own.
        std::optional<CellRange> selection;
    };

    void makeCommands();
    void ask(Work work, std::optional<CellRange> selection = {});
    void next();
    void finish(AlignmentDocument::Prepared prepared, std::optional<CellRange> selection);
    void fail(const QString& message);
    void startJournal();
    void record(std::unique_ptr<AlignmentDocument> document, JournalSource source);
    void updateCommands();

    // The selection's rows, whole; empty without a document or a selection.
    std::vector<int> selectedRows() const;
    void deleteSelection();
    void insertGap();
    void slide(int offset);
    void moveRows(int offset);
    void deleteGappyColumns();
    void sortRows(AlignmentEdit::SortKey key);
    void pasteRows();
    void rename(int row);

    QWidget* window_;
    AlignmentView* view_;
    QString journalFolder_;
    std::unique_ptr<AlignmentDocument> document_;
    std::unique_ptr<EditJournal> journal_;
    JournalSource source_;
    std::deque<Pending> pending_;
    bool working_ = false;
    quint64 generation_ = 0;  // a new document drops the steps asked of the old
    QList<QAction*> commands_;
    std::future<void> job_;  // the step being made off the thread
};

}  // namespace stelvane::tandelo
