#pragma once
// A text view of sequences that can preview a FASTA file and keeps the
// statistics of the file it previewed last, for the pane's footer.
//
//   view->previewPath(path, 52428800);       // errors reach the caller; text unchanged then
//   footer->setText(view->get_footer_text()); // "Sequences: 12, Lengths: 340 - 298"

#include <QStringList>
#include <QTextEdit>

namespace stelvane::tandelo {

class SeqEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit SeqEdit(QWidget* parent = nullptr);

    // Loads at most `max` characters (all for a negative max) unless `update`
    // is false, and counts the whole file with the engine.
    void previewPath(const QString& path, qsizetype max = -1, bool update = true);
    QString get_footer_text() const;
    void clear_meta();

    QStringList warnings;
    bool overflow = false;
    qlonglong seq_num = 0;
    qlonglong seq_min = 0;
    qlonglong seq_max = 0;

public slots:
    // Text and statistics. A slot, so that connections and calls by name reach it:
    // QTextEdit::clear is not virtual, and through a QTextEdit pointer clears the text only.
    void clear();

protected:
    // The look both sequence views share.
    void setUpSequenceView(const QString& placeholder);
};

// The text of a file with every line end as a line feed, at most `max`
// characters of it (all for a negative max); FileError when it cannot be read.
QString readTextPrefix(const QString& path, qsizetype max);

}  // namespace stelvane::tandelo
