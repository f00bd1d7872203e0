// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/textfill.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

namespace stelvane::widgets {

namespace {
// Small enough that a slice never costs more than a few milliseconds even on a
// busy machine; the budget then decides how many go into one pass.
constexpr qsizetype kSlice = 16 * 1024;
constexpr qint64 kBudgetMs = 12;

QTextDocument* emptyDocumentLike(const QTextDocument* model) {
    auto* document = new QTextDocument;
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    if (model) {
        document->setDefaultFont(model->defaultFont());
        document->setDocumentMargin(model->documentMargin());
        document->setDefaultTextOption(model->defaultTextOption());
    }
    return document;
}
}  // namespace

TextFill::TextFill(QPlainTextEdit* view, QString text) : view_(view), text_(std::move(text)) {
    document_ = replaceDocument(view);
    document_->setUndoRedoEnabled(false);
    // One slice is more than a screen: the caller waits for no more than it shows.
    insertSlice(0);
    if (done()) {
        document_->setUndoRedoEnabled(true);
        return;
    }
    stepping_ = true;
    QTimer::singleShot(0, this, &TextFill::step);
}

QTextDocument* TextFill::replaceDocument(QPlainTextEdit* view) {
    QTextDocument* old = view->document();
    // Documents the view made itself it deletes itself, in setDocument.
    const bool ours = old && old->parent() == nullptr;
    QTextDocument* fresh = emptyDocumentLike(old);
    view->setDocument(fresh);
    if (ours) release(old);
    return fresh;
}

namespace {
QMutex releaserMutex;
QThread* releaserThread = nullptr;

QThread* releaser() {
    if (!releaserThread) {
        releaserThread = new QThread;
        releaserThread->setObjectName(QStringLiteral("document release"));
        releaserThread->start(QThread::LowPriority);
    }
    return releaserThread;
}
}  // namespace

void TextFill::release(QTextDocument* document) {
    QMutexLocker lock(&releaserMutex);
    document->moveToThread(releaser());
    document->deleteLater();
}

void TextFill::release(QString text) {
    if (text.size() < (1 << 20)) return;
    QMutexLocker lock(&releaserMutex);
    struct Kept : QObject {
        QString text;
    };
    auto* kept = new Kept;
    kept->text = std::move(text);
    kept->moveToThread(releaser());
    kept->deleteLater();  // the text goes with it, there
}

void TextFill::waitForReleases() {
    QMutexLocker lock(&releaserMutex);
    if (!releaserThread) return;
    // A finishing thread still deletes what was handed to it.
    releaserThread->quit();
    releaserThread->wait();
    delete std::exchange(releaserThread, nullptr);
}

void TextFill::detach(QPlainTextEdit* view) {
    QTextDocument* shown = view->document();
    if (shown->parent()) return;
    auto* own = new QTextDocument(view);
    own->setDocumentLayout(new QPlainTextDocumentLayout(own));
    view->setDocument(own);
    release(shown);
}

void TextFill::finish() {
    while (!done()) insertSlice(1 << 30);
    document_->setUndoRedoEnabled(true);
}

void TextFill::hold(bool held) {
    held_ = held;
    if (held_ || done() || stepping_) return;
    stepping_ = true;
    QTimer::singleShot(0, this, &TextFill::step);
}

void TextFill::insertSlice(qint64 budgetMs) {
    QElapsedTimer clock;
    clock.start();
    // Not the view's cursor: the view keeps showing the top.
    QTextCursor cursor(document_);
    cursor.movePosition(QTextCursor::End);
    inserting_ = true;
    do {
        const qsizetype n = std::min(kSlice, text_.size() - at_);
        cursor.insertText(QStringView(text_).mid(at_, n).toString());
        at_ += n;
    } while (!done() && clock.elapsed() < budgetMs);
    inserting_ = false;
    emit progress(at_, text_.size());
}

void TextFill::step() {
    stepping_ = false;
    if (view_->document() != document_) return;  // replaced meanwhile: nothing left to do
    if (held_ || done()) return;                 // held, or finished meanwhile
    insertSlice(kBudgetMs);
    if (!done()) {
        stepping_ = true;
        QTimer::singleShot(0, this, &TextFill::step);
        return;
    }
    document_->setUndoRedoEnabled(true);
    emit finished();
}

}  // namespace stelvane::widgets
