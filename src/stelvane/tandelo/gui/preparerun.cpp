// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// A run's preparation: its working directory, and for pasted text the file
// the engine reads, written and counted on the pool.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/core/memoryestimate.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/gui/runpart.h"
#include "stelvane/tandelo/gui/texteditinput.h"

#include <QFileInfo>
#include <QMessageBox>

namespace stelvane::tandelo {

bool Main::prepareRun() {
    try {
        runs_->makeDirectory();
        if (const QString file = document_->file(); !file.isNull()) {
            // What the view shows and counts is what the file held when it was
            // read; one changed since is read again, and the log says why.
            if (document_->changedOnDisk()) {
                loadInput(_prepare, file, [this, file] {
                    runs_->analysis().file = document_->runInput();
                    if (confirmLargeInput())
                        startRun(QStringLiteral("%1 changed on disk after it was opened: it was "
                                                "read again, and this run aligns it as it is "
                                                "now.")
                                     .arg(QFileInfo(file).fileName()));
                });
                return true;
            }
            runs_->analysis().file = document_->runInput();
            if (!confirmLargeInput()) return false;
            startRun();
            return true;
        }
    } catch (const std::exception& error) {
        fail(error, runAdvice);
        return false;
    }
    const QString fromText = runs_->directory() + QStringLiteral("/from_text");
    _inputBusy.emplace();
    Panel* input = panes_->panel(Pane::Input);
    showLoading(input, _inputFootCovered, QStringLiteral("the sequences for the run"));
    // The work holds the directory, so it stays until the file is written, whatever
    // the window does meanwhile.
    _prepare.start<Preview>(
        [dir = runs_->directoryHold(), fromText,
         text = panes_->textInput()->wholeText()](const LatestTask::Ticket&) {
            auto file = FileIO::open(fromText, QStringLiteral("w"));
            // Pasted text of another format is counted as the FASTA MAFFT will be
            // given, and bad input is refused with its line before the run.
            const std::optional<Format> format =
                detectFormat(QStringView(text).left(1 << 16).toUtf8());
            if (format && *format != Format::Fasta) {
                file->writeBytes(
                    toFasta((text + QLatin1Char('\n')).toUtf8(), QStringLiteral("The pasted text"))
                        .fasta);
            } else {
                file->write(text);
                file->write(QStringLiteral("\n"));
            }
            file->close();
            return SeqEdit::readPreview(fromText, -1, false);
        },
        [this, input, fromText](Preview preview) {
            _inputBusy.reset();
            endLoading(input, _inputFootCovered);
            panes_->textInput()->showPreview(std::move(preview), false);
            postAction(Action::Calc);
            runs_->analysis().file = fromText;
            if (confirmLargeInput()) startRun();
        },
        [this, input](std::exception_ptr error) {
            _inputBusy.reset();
            endLoading(input, _inputFootCovered);
            fail(*Error::from(error), runAdvice);
        });
    return true;
}

bool Main::confirmLargeInput() {
    // The run counts on the same memory as the question, and so uses the threads it names.
    RunSettings& settings = runs_->analysis().settings;
    settings.memoryAvailable = runs_->memoryAvailable ? runs_->memoryAvailable() : 0;
    const qint64 sequences = panes_->textInput()->seq_num;
    const QString warning =
        largeInputWarning(sequences, runs_->analysis().strategyKey(),
                          runThreads(settings, sequences), settings.memoryAvailable);
    if (warning.isEmpty()) return true;
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                warning.trimmed().remove(0, QStringLiteral("Warning: ").size()),
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setInformativeText(QStringLiteral("Run anyway?"));
    box->setDefaultButton(QMessageBox::No);
    return msgShowOwned(box) == QMessageBox::Yes;
}

}  // namespace stelvane::tandelo
