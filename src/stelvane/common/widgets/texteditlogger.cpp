// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/texteditlogger.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QThread>

TextEditLogger::TextEditLogger(QWidget* parent) : QPlainTextEdit(parent) {
    connectSignals();
}

TextEditLogger::TextEditLogger(const QString& text, QWidget* parent)
    : QPlainTextEdit(text, parent) {
    connectSignals();
}

void TextEditLogger::connectSignals() {
    setReadOnly(true);
    // Automatic on purpose: the sender is this widget, so an emit on the GUI
    // thread is direct and one from another thread is queued to the GUI thread.
    connect(this, &TextEditLogger::_appendSignal, this, &TextEditLogger::receive,
            Qt::AutoConnection);
    connect(this, &TextEditLogger::_resetSignal, this, &TextEditLogger::clear, Qt::AutoConnection);
    // QPlainTextEdit::clear is not virtual: a caller holding the base class, or
    // setPlainText with nothing, empties the view without clear(). Whatever
    // empties it drops the text that has arrived, as clear() does.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!_inserting && document()->isEmpty()) _pending.clear();
    });
}

void TextEditLogger::append(const QString& text) {
    if (QThread::currentThread() != thread()) {
        emit _appendSignal(text);
        return;
    }
    _direct = true;
    emit _appendSignal(text);
    _direct = false;
}

void TextEditLogger::reset() {
    emit _resetSignal();
}

void TextEditLogger::clear() {
    // Queued text that has arrived counts as shown: a reset after it clears it.
    _pending.clear();
    _column = -1;
    QPlainTextEdit::clear();
}

void TextEditLogger::receive(const QString& text) {
    if (_direct) {
        if (!_pending.isEmpty()) flush();  // what arrived earlier comes first
        insert(text);
        return;
    }
    // Inserting and scrolling once for many texts is what keeps a flood of
    // small appends from freezing the window; each queued event only collects.
    _pending += text;
    if (!_flushQueued) {
        _flushQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { flush(); }, Qt::QueuedConnection);
    }
}

void TextEditLogger::flushPending() {
    flush(true);
}

void TextEditLogger::flush(bool all) {
    if (!all) _flushQueued = false;
    while (!_pending.isEmpty()) {
        qsizetype size = _pending.size();
        if (size > flushLimit) {
            // Whole lines where there are any, for filters that work by line.
            const qsizetype lineEnd = _pending.lastIndexOf(QLatin1Char('\n'), flushLimit - 1);
            size = lineEnd >= 0 ? lineEnd + 1 : flushLimit;
            if (_pending.at(size - 1).isHighSurrogate()) --size;  // never half a character
        }
        const QString text = _pending.left(size);
        _pending.remove(0, size);
        insert(text);
        if (!_pending.isEmpty() && !_direct && !all) {
            // The rest in a later pass, after the events waiting meanwhile.
            _flushQueued = true;
            QMetaObject::invokeMethod(
                this, [this] { flush(); }, Qt::QueuedConnection);
            return;
        }
    }
}

void TextEditLogger::insert(const QString& text) {
    // A filter may leave nothing to insert; the view is not being cleared then.
    _inserting = true;
    _appendTextInline(text);
    _inserting = false;
}

void TextEditLogger::_appendTextInline(const QString& text) {
    // Moving to the end also drops a selection the user made, so the text
    // never replaces it.
    moveCursor(QTextCursor::End);
    if (_column < 0 && !text.contains(QLatin1Char('\r')))
        insertPlainText(text);
    else
        overwrite(text);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
    moveCursor(QTextCursor::End);
}

void TextEditLogger::overwrite(const QString& text) {
    // Only the last line can change: a carriage return never crosses a line feed.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    QString line = cursor.selectedText();
    qsizetype column = _column < 0 ? line.size() : _column;
    QString ended;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            ended += line + c;
            line.clear();
            column = 0;
        } else if (c == QLatin1Char('\r')) {
            column = 0;
        } else {
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    cursor.insertText(ended + line);
    _column = column < line.size() ? column : -1;
}
