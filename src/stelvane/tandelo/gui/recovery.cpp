// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The edits a program left unsaved when it ended without asking (a crash,
// kill -9, a power cut): offered at the next start, one journal at a time.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/alignment/recoveredjournal.h"
#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/tandelo/gui/editpart.h"

#include <QFileInfo>
#include <QMessageBox>

namespace stelvane::tandelo {

// Asks about the journals in turn until one is accepted. With three found and the answers No, then
// Yes, the first is discarded, the second goes to recover() and the third is not asked about. A
// folder that cannot be listed ends the offer with a message.
void Main::offerRecovery() {
    const QString folder = JournalFolder::path();
    std::vector<RecoveredJournal> found;
    try {
        found = RecoveredJournal::list(folder);
    } catch (const std::exception& error) {
        fail(error, QStringLiteral("Check that you may read %1.").arg(folder));
        return;
    }
    for (RecoveredJournal& journal : found) {
        auto* box = new QMessageBox(QMessageBox::Question, windowTitle(), journal.question(),
                                    QMessageBox::Yes | QMessageBox::No, this);
        box->setInformativeText(QStringLiteral("No discards them for good."));
        box->setDefaultButton(QMessageBox::Yes);
        if (msgShowOwned(box) != QMessageBox::Yes) {
            try {
                journal.discard();
            } catch (const std::exception& error) {
                // A journal that could not be discarded is reported, and the loop still goes on to
                // the next one.
                fail(error, QStringLiteral("Check that you may write to %1.").arg(folder));
            }
            continue;
        }
        // Moved out of the list because recover() only starts the work and returns: the journal
        // has to outlive this function's vector.
        recover(std::move(journal));
        return;  // the others are offered at the next start
    }
}

// Rebuilds the edited document in the background, then shows it from the callback. The output
// counts as busy from here until either callback resets it.
void Main::recover(RecoveredJournal journal) {
    _outputBusy.emplace();
    const QString folder = JournalFolder::path();
    // Shared between the work and the failure handler, which sets aside the same journal the work
    // was reading.
    auto found = std::make_shared<RecoveredJournal>(std::move(journal));
    _outputLoad.start<std::shared_ptr<EditPart::Recovered>>(
        [found, folder](const LatestTask::Ticket&) {
            return std::make_shared<EditPart::Recovered>(EditPart::recover(*found, folder));
        },
        [this](std::shared_ptr<EditPart::Recovered> recovered) {
            _outputBusy.reset();
            const QString path = recovered->source.path;
            // Runs at once, or after the source file has loaded as the input when its path is set
            // and still exists. Its copy of the pointer keeps the recovered document and journal
            // alive until then.
            const auto show = [this, recovered] {
                // The model and the name are read first, as the document is moved from below; for
                // the same reason this can run only once.
                const auto model = recovered->document->current();
                const QString name = recovered->source.displayName;
                panes_->outputPane()->setModel(model);
                edits_->takeRecovered(std::move(recovered->document), std::move(recovered->journal),
                                      recovered->source);
                document_->showRecovered(name);
                postAction(Action::Open, {},
                           {{QStringLiteral("file"), name}, {QStringLiteral("alignment"), true}});
                showEdited(QStringLiteral("recovered"));
            };
            // The file the edits were made to shows as the input, as if opened.
            if (!path.isEmpty() && QFileInfo::exists(path))
                loadInput(_inputLoad, path, show);
            else
                show();
        },
        [this, found](std::exception_ptr error) {
            _outputBusy.reset();
            // Stays empty if setting the journal aside throws too. That second error is swallowed
            // so that the message still carries the one that stopped the recovery.
            QString aside;
            try {
                aside = found->keepAside();
            } catch (const std::exception&) {
            }
            fail(*Error::from(error),
                 aside.isEmpty() ? QStringLiteral("The edits could not be recovered.")
                                 : QStringLiteral("The edits were not applied; their journal is "
                                                  "kept aside as %1.")
                                       .arg(aside));
        });
}

}  // namespace stelvane::tandelo
