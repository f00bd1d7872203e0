// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Long texts for plain-text views without holding up the event loop: a text
// goes into a fresh document a slice at a time, each slice within a few
// milliseconds, and a document that is done with is deleted on a thread
// of its own, since freeing millions of blocks takes as long as making them.
//
//   auto fill = std::make_unique<TextFill>(view, std::move(text));  // the top shows at once
//   connect(fill.get(), &TextFill::finished, this, [] { ... });     // the rest follows
//   TextFill::replaceDocument(view);                                // empty again, at once
//   fill->hold(true);   // a view out of sight waits; hold(false) goes on
//
// Documents are released on a thread of their own: a program waits for it
// (TextFill::waitForReleases()) before its application goes.

#include <QObject>
#include <QString>

class QPlainTextEdit;
class QTextDocument;

namespace stelvane::widgets {

class TextFill : public QObject {
    Q_OBJECT

public:
    // Puts a new document holding the text's first slice into the view, and
    // the rest in later event-loop passes. Destroying the fill stops it.
    TextFill(QPlainTextEdit* view, QString text);

    bool done() const { return at_ >= text_.size(); }
    // True while a slice goes in: the view's change signals then come from the fill.
    bool inserting() const { return inserting_; }
    const QString& text() const { return text_; }
    // Inserts what is left now; for callers that need the whole document.
    void finish();
    // While held, no further slice goes in: a view nobody sees need not pay
    // for its text until it is shown. Releasing goes on in the next pass.
    void hold(bool held);

    // A new empty document for the view; the one it had is released off the thread.
    static QTextDocument* replaceDocument(QPlainTextEdit* view);
    static void release(QTextDocument* document);
    // A text of tens of MB is unmapped page by page when it goes; its last
    // reference is dropped off the thread instead.
    static void release(QString text);
    static void waitForReleases();
    // For a view's destructor: the view gets a document it owns, and the one it
    // showed is released off the thread.
    static void detach(QPlainTextEdit* view);

signals:
    void progress(qsizetype inserted, qsizetype total);
    void finished();

private:
    void insertSlice(qint64 budgetMs);
    void step();

    QPlainTextEdit* view_;
    QTextDocument* document_;
    QString text_;
    qsizetype at_ = 0;
    bool inserting_ = false;
    bool held_ = false;
    bool stepping_ = false;  // a step is queued
};

}  // namespace stelvane::widgets
