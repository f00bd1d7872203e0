// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window's document: the file the input shows (or none, for typed or
// pasted text), what a run reads of it, the state it was read in, the recent
// files, and whether the result on show was saved. Reading and writing take
// place here; when and where they show is the window's.
//
//   auto* document = new DocumentPart(window);
//   Opened opened = DocumentPart::read(name, limit, ticket, stop);   // on the pool
//   document->take(name, std::move(opened));                         // on the GUI thread
//   if (document->changedOnDisk()) ...                              // read it again

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/io/filestamp.h"
#include "stelvane/common/io/readstop.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/threading/latesttask.h"
#include "stelvane/tandelo/gui/seqedit.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class RecentFilesMenu;

namespace stelvane::tandelo {

class MultipleSequenceAlignment;

class DocumentPart : public QObject {
    Q_OBJECT

public:
    // What an open read: the preview, the format of a file that is not FASTA,
    // and either the file's state when read or, for a FIFO or a pipe, the
    // private copy of its bytes that runs read instead. A file that holds an
    // alignment also gives it (gaps kept) as a model and as aligned FASTA
    // text, and its format's name ("FASTA" too).
    struct Opened {
        Preview preview;
        QString format;
        std::optional<FileStamp> stamp;
        TemporaryDirectoryPtr copy;
        QString source;
        AlignmentModelPtr alignment;
        Preview alignedPreview;
        QString alignmentFormat;
        // SHA-256 of a FASTA alignment's bytes as read, for its edits' journal.
        QByteArray sha256;
    };

    // The recent files' menu is made a child of `window`.
    explicit DocumentPart(QWidget* window);

    // On any thread; `stop` ends a wait for a FIFO's writer.
    static Opened read(const QString& name, qsizetype limit, const LatestTask::Ticket& ticket,
                       const ReadStop& stop);
    // The input shows what `opened` read of `name`.
    void take(const QString& name, Opened opened);

    // The opened file's path, or a null text when the input is the editor's text.
    QString file() const { return file_; }
    void setFile(const QString& path) { file_ = path; }
    // What a run reads: the file, or the private copy of a pipe's bytes.
    QString runInput() const { return source_.isEmpty() ? file_ : source_; }
    // The file changed since it was read: what the input shows is not what it holds.
    bool changedOnDisk() const;

    // Stops the reading asked for before, and gives the next one its stop; throws.
    std::shared_ptr<ReadStop> newStop();
    // A read waiting for a FIFO's writer would keep the program from ending.
    void stopReading();

    RecentFilesMenu* recentFiles() const { return recentFiles_; }

    // A result is shown that was not saved since it came.
    bool unsaved() const { return unsaved_; }
    void resultShown() { unsaved_ = true; }
    // "NAME (FORMAT)" of the alignment the opened file holds; empty when it
    // holds none, or once a run's result replaced it.
    QString openedAlignment() const { return openedAlignment_; }
    void alignmentReplaced() { openedAlignment_.clear(); }
    // The alignment on show is one recovered from its journal.
    void showRecovered(const QString& name) {
        openedAlignment_ = QStringLiteral("%1 (recovered)").arg(name);
    }
    // The name a save proposes, in the folder it proposes, for a result of `strategy`.
    QString proposedSaveName(const QString& strategy) const;
    // Writes the result of `analysis` to `name` in the format the name or
    // `chosenFilter` tells; throws, with `name` in the message.
    void save(const MultipleSequenceAlignment& analysis, const QString& name,
              const QString& chosenFilter);
    // Writes `alignment` (the one on show) to `name` likewise.
    void save(const AlignmentModel& alignment, const QString& name, const QString& chosenFilter);

private:
    // Runs `write`, whose failure is said with the name; the result is saved then.
    void saveAs(const QString& name, const std::function<void()>& write);

    RecentFilesMenu* recentFiles_;
    QString file_;
    // Of the file the input shows: what a run reads, when it is a copy, and
    // the file's state when it was read.
    TemporaryDirectoryPtr copy_;
    QString source_;
    std::optional<FileStamp> stamp_;
    std::shared_ptr<ReadStop> stop_;
    bool unsaved_ = false;
    QString openedAlignment_;
};

}  // namespace stelvane::tandelo
