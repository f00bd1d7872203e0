// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A text view of sequences that can preview a FASTA file and keeps the
// statistics of the file it previewed last, for the pane's footer.
//
//   view->previewPath(path, 52428800);       // errors reach the caller; text unchanged then
//   footer->setText(view->get_footer_text()); // "Sequences: 12, Lengths: 340 - 298"
//   view->columns = 352;                      // an alignment: ", Columns: 352" follows
//
// The window does the same without holding up its thread: it reads on the
// pool and shows on its own thread, where the text goes in slice by slice.
//
//   Preview p = SeqEdit::readPreview(path, limit);   // any thread
//   view->showPreview(std::move(p));                // GUI thread; the top shows at once

#include "stelvane/common/threading/latesttask.h"
#include "stelvane/common/widgets/textfill.h"
#include "stelvane/tandelo/core/engine.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <memory>

namespace stelvane::tandelo {

// What a preview read of a file: the text shown (up to the limit) and the
// count of the whole file (as MAFFT's countlen gives it).
struct Preview {
    QString text;
    CountLen count;
    bool overflow = false;
};

class SeqEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit SeqEdit(QWidget* parent = nullptr);
    ~SeqEdit() override;

    // Loads at most `max` characters (all for a negative max) unless `update`
    // is false, and counts the whole file.
    void previewPath(const QString& path, qsizetype max = -1, bool update = true);
    // Reads and counts for a preview, on any thread. Without `withText` it
    // only counts. A stale ticket stops the reading early.
    static Preview readPreview(const QString& path, qsizetype max, bool withText = true,
                               const LatestTask::Ticket* ticket = nullptr);
    // Takes the statistics, and the text unless `update` is false; the text
    // fills in over later event-loop passes (see filled).
    void showPreview(Preview preview, bool update = true);
    QString get_footer_text() const;
    void clear_meta();

    // The whole text. Kept from the last fill while nobody has edited since,
    // so large views need not be read back.
    QString wholeText() const;
    bool filling() const { return _fill && !_fill->done(); }
    // Inserts the rest of a fill now.
    void finishFill();
    // While held, fills stop after the top: for a view out of sight. They go
    // on once released; wholeText() has the whole text meanwhile.
    void holdFill(bool held);

    QStringList warnings;
    // The warning of a preview cut at its limit.
    static const QString cutWarning;
    bool overflow = false;
    qlonglong seq_num = 0;
    qlonglong seq_min = 0;
    qlonglong seq_max = 0;
    // The alignment's width when the text is one (the lengths count residues only).
    qlonglong columns = 0;

public slots:
    // Text and statistics. A slot, so that connections and calls by name reach it:
    // QTextEdit::clear is not virtual, and through a QTextEdit pointer clears the text only.
    void clear();

signals:
    // The text of the last showPreview is all in the view.
    void filled();

protected:
    // Without line wrapping a width change leaves the layout as it is; the base
    // would lay every block out again, seconds for a large text.
    void resizeEvent(QResizeEvent* event) override;
    // The look both sequence views share.
    void setUpSequenceView(const QString& placeholder);
    // Read-only, yet moved through and selected with the keys as well (Ctrl+End,
    // Shift+arrows), as any text one reads.
    void setViewOnly(bool viewOnly);
    // Replaces the whole text, in slices; the kept text follows it.
    void fillWith(QString text);
    // The kept text, valid for the document's current state.
    void keepText(QString text);
    // Changes the view makes itself (a preview going in), not the user's.
    bool ownChange() const { return _replacing || (_fill && _fill->inserting()); }
    // After the text was replaced by a preview or cleared, once.
    virtual void replaced() {}

private:
    std::unique_ptr<widgets::TextFill> _fill;
    QString _kept;
    const QTextDocument* _keptDocument = nullptr;
    int _keptRevision = -1;
    bool _replacing = false;
    bool _held = false;
};

// The text of a file with every line end as a line feed, at most `max`
// characters of it (all for a negative max); FileError when it cannot be read.
// `more`, when given, hears the bytes read so far and the file's size, and
// stops the reading by returning false.
QString readTextPrefix(const QString& path, qsizetype max,
                       const std::function<bool(qint64, qint64)>& more = {});

}  // namespace stelvane::tandelo
