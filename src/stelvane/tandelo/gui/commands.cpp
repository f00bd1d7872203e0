// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's commands on files and views: open, save, find.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/widgets/filedialogs.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/common/widgets/recentfiles.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/gui/editpart.h"
#include "stelvane/tandelo/gui/findpart.h"
#include "stelvane/tandelo/gui/runpart.h"
#include "stelvane/tandelo/gui/texteditinput.h"

#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>

namespace stelvane::tandelo {

namespace {

// Opening runs in two stages: handleOpen settles the name and any unsaved edits, then loadInput
// has DocumentPart::read do the reading as a task and passes its result to showOpened, which
// spreads it over the panes, the edits and the document. While a read is under way, _inputBusy is
// set and _inputFootCovered holds the footer that the loading text replaced; both are undone
// whether the read succeeds or fails. Saving writes either the edited alignment or the run's
// result, then showEdited brings the titles in line with the edit state.
const QString kFlagPreview = QStringLiteral("PREVIEW");
const QString kFlagPreviewTip = QStringLiteral(
    "The file is too large to show whole: only its top is shown, and it cannot be edited. "
    "Run aligns the whole file.");

}  // namespace

const QString Main::openAdvice = QStringLiteral(
    "Check that the file exists, that you may read it, and that it holds sequences as text, "
    "then open it again.");
const QString Main::saveAdvice =
    QStringLiteral("Choose a folder you may write to, on a disk with room, and save again.");

// Starts the reading of `name` on `task` and returns before it is done. `then` may be empty; it is
// called only after a successful read has been shown, never after a failure.
void Main::loadInput(LatestTask& task, const QString& name, std::function<void()> then) {
    _inputBusy.emplace();
    Panel* input = panes_->panel(Pane::Input);
    showLoading(input, _inputFootCovered, QFileInfo(name).fileName());
    // An unknown or zero total leaves the plain loading text, which also avoids a division by
    // zero. The division is whole: 512 of 2048 bytes gives 25%. Both values go into one arg call,
    // so a "%2" inside a file name is not taken for a place marker.
    task.onProgress = [input, name](qint64 done, qint64 total) {
        if (total > 0)
            input->setFooter(
                QStringLiteral("Loading %1... %2%")
                    .arg(QFileInfo(name).fileName(), QString::number(100 * done / total)));
    };
    const qsizetype limit = panes_->previewMax;
    std::shared_ptr<ReadStop> stop;
    try {
        // This also stops the reading asked for before, so one still waiting on a pipe does not
        // linger. It can throw before the task has started, when neither callback would run, so
        // the busy mark and the footer are put back here.
        stop = document_->newStop();
    } catch (const std::exception& error) {
        _inputBusy.reset();
        endLoading(input, _inputFootCovered);
        fail(error, openAdvice);
        return;
    }
    // The work captures copies and shares ownership of `stop`, because this function has returned
    // by the time the read runs and a later open replaces the document's own pointer.
    task.start<DocumentPart::Opened>(
        [name, limit, stop](const LatestTask::Ticket& ticket) {
            return DocumentPart::read(name, limit, ticket, *stop);
        },
        [this, name, input, then = std::move(then)](DocumentPart::Opened opened) {
            // The old footer is restored before showOpened writes the new one; the other way
            // round, the stale text would cover it. The busy mark goes before `then`, so that a
            // follow-up step finds the input free.
            endLoading(input, _inputFootCovered);
            showOpened(name, std::move(opened));
            _inputBusy.reset();
            if (then) then();
        },
        [this, input](std::exception_ptr error) {
            _inputBusy.reset();
            endLoading(input, _inputFootCovered);
            fail(*Error::from(error), openAdvice);
        });
}

// A null `fileName` asks the user for one, while an empty name ends the command.
void Main::handleOpen(bool, const QString& fileName) {
    const QString name =
        fileName.isNull()
            ? widgets::askFileName({widgets::FileRequest::Open, this,
                                    title + QStringLiteral(" - Open File"),
                                    document_->recentFiles()->folder(), openFileFilters()})
            : fileName;
    // The name is tested first, so giving up in the dialog raises no question about unsaved edits.
    if (name.isEmpty() || !mayDropEdits(QStringLiteral("open another file"))) return;
    _prepare.cancel();  // a run being prepared would take the text being replaced
    loadInput(_inputLoad, name, {});
}

// Replaces what the window shows with a finished read. The output is emptied first and filled
// again only if the file holds an alignment, so no earlier result stays beside the new input.
void Main::showOpened(const QString& name, DocumentPart::Opened opened) {
    find_->forget();
    Panel* input = panes_->panel(Pane::Input);
    panes_->textInput()->showPreview(std::move(opened.preview));
    const bool aligned = opened.alignment != nullptr;
    input->setFooter(panes_->textInput()->get_footer_text() +
                     (aligned ? QStringLiteral(". Opened as an alignment; Run aligns its "
                                               "sequences again.")
                              : QString()));
    panes_->textOutput()->clear();
    if (aligned) {
        panes_->textOutput()->showPreview(std::move(opened.alignedPreview));
        panes_->textOutput()->columns = opened.alignment->columnCount();
    }
    // The model is null when the file holds no alignment, and is passed on all the same so that
    // the previous one is let go.
    panes_->outputPane()->setModel(opened.alignment);
    // A FASTA file is the journal's source; another format's rows are kept in a copy.
    edits_->take(opened.alignment,
                 opened.sha256.isEmpty()
                     ? JournalSource::unsaved(QFileInfo(name).fileName())
                     : JournalSource::ofFile(name, opened.sha256, QFileInfo(name).fileName()));
    // Copied out because the next line moves `opened` away; everything else that needs its fields
    // has to come before that move.
    const QString format = opened.format;
    document_->take(name, std::move(opened));
    postAction(Action::Open, {},
               {{QStringLiteral("file"), name},
                {QStringLiteral("format"), format},
                {QStringLiteral("alignment"), aligned}});
    // Set or cleared on each open, so the flag of a large file does not stay on a small one opened
    // after it.
    input->setFlag(panes_->textInput()->overflow ? std::optional<QString>(kFlagPreview)
                                                 : std::nullopt);
    input->setFlagTip(panes_->textInput()->overflow ? std::optional<QString>(kFlagPreviewTip)
                                                    : std::nullopt);
}

// Only the first call keeps the footer. If a second load starts before the first has ended, the
// text on show is already "Loading ...", and keeping that would lose the real footer.
void Main::showLoading(Panel* where, std::optional<QString>& covered, const QString& what) {
    if (!covered) covered = where->footer().value_or(QString());
    where->setFooter(QStringLiteral("Loading %1...").arg(what));
}

// The exchange empties `covered` as it restores the text, so a second call does nothing and the
// next load can keep a footer of its own.
void Main::endLoading(Panel* where, std::optional<QString>& covered) {
    if (covered) where->setFooter(*std::exchange(covered, std::nullopt));
}

void Main::handleSave() {
    // An opened or edited alignment is saved from its document; a run's result from its file.
    const bool opened = machine->configuration().contains(state(State::OutputOpened));
    // An opened alignment counts even when unedited, since no run has produced it. A run's result
    // counts only once it has been modified.
    const bool fromDocument = edits_->document() && (opened || edits_->modified());
    QString chosenFilter;
    // An opened alignment proposes its own path. For a run on /data/seqs.fa with strategy "X" the
    // proposal is /data/seqs-X.fas.
    QString name = widgets::askFileName(
        {widgets::FileRequest::Save, this, title + QStringLiteral(" - Save Analysis"),
         opened ? document_->file() : document_->proposedSaveName(runs_->analysis().strategy),
         fileFilters(), &chosenFilter});
    if (name.isEmpty()) return;
    // A name typed without a suffix gets the chosen format's.
    if (QFileInfo(name).suffix().isEmpty())
        name = chosenFilter.isEmpty() ? name + QStringLiteral(".fas")
                                      : widgets::withFilterSuffix(name, chosenFilter);
    try {
        if (fromDocument)
            document_->save(*edits_->document()->current(), name, chosenFilter);
        else
            document_->save(runs_->analysis(), name, chosenFilter);
        // Reached only when the write did not throw: after a failure the edits still count as
        // modified and the titles keep their star.
        edits_->saved();
        showEdited({});
    } catch (const std::exception& error) {
        fail(error, saveAdvice);
        return;
    }
    panes_->panel(Pane::Output)
        ->labelFoot->setText(QStringLiteral("Saved aligned sequence to file: ") +
                             quoted(QFileInfo(name).fileName()));
}

// Call this after each change of the edit state. A null note with nothing modified updates the
// titles alone; an empty but non-null note still writes the counts, without brackets.
void Main::showEdited(const QString& note) {
    const auto marked = [this](QString title) {
        // An earlier star is taken off before one is added, so repeated calls never stack them:
        // "Output *" becomes "Output" and then "Output *" again.
        if (title.endsWith(QLatin1String(" *"))) title.chop(2);
        return title + (edits_->modified() ? QStringLiteral(" *") : QString());
    };
    Panel* output = panes_->panel(Pane::Output);
    output->setTitle(marked(output->title().value_or(QString())));
    setWindowTitle(marked(windowTitle()));
    if (!edits_->document() || (note.isNull() && !edits_->modified())) return;
    const AlignmentModel& now = *edits_->document()->current();
    // With 12 rows, 340 columns and the note "undo" this reads "Sequences: 12, Columns: 340
    // (undo)".
    output->setFooter(
        QStringLiteral("Sequences: %1, Columns: %2").arg(now.rowCount()).arg(now.columnCount()) +
        (note.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(note)));
}

// Returns true when the caller may go on. `doing` completes the sentence "they are lost if you
// ...", so it has to be a verb phrase without a full stop.
bool Main::mayDropEdits(const QString& doing) {
    if (!edits_->modified()) return true;
    auto* box = new QMessageBox(QMessageBox::Question, windowTitle(),
                                QStringLiteral("Discard the unsaved edits of the alignment?"),
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setInformativeText(
        QStringLiteral("The alignment shown has edits that are not saved: they are lost if you "
                       "%1.")
            .arg(doing));
    box->setDefaultButton(QMessageBox::No);
    // Anything but Yes keeps the edits, and No is the default button, so a stray Enter discards
    // nothing.
    return msgShowOwned(box) == QMessageBox::Yes;
}

void Main::handleFind() {
    find_->focus();
}

void Main::handleFindNext() {
    find_->findNext();
}

}  // namespace stelvane::tandelo
