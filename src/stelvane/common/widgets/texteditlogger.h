// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A read-only log view that any thread may append to. append and reset only
// emit a signal: on the GUI thread the view changes at once, from any other
// thread the change is queued to the GUI thread, in the order of the calls.
// A carriage return works as on a terminal: what follows it overwrites its
// line from the start, so a counter that rewrites itself shows its last state.
//
//   auto* log = new TextEditLogger;
//   TextEditLoggerIO stream(log);          // for the child-process watcher
//   log->append("STEP 1 / 3\n");           // from any thread
//   log->append("\r 10 / 99\r 20 / 99");   // the line shows " 20 / 99"

#include "stelvane/common/io/texteditloggerio.h"

#include <QPlainTextEdit>
#include <QVariant>
#include <concepts>

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class TextEditLogger : public QPlainTextEdit, public stelvane::AppendSink {
    Q_OBJECT

public:
    // The most text one pass of the event loop inserts, so that a flood of
    // appends cannot hold up the GUI thread for long.
    static constexpr qsizetype flushLimit = 16384;

    explicit TextEditLogger(QWidget* parent = nullptr);
    explicit TextEditLogger(const QString& text, QWidget* parent = nullptr);

    // Thread-safe; the text is inserted as it is, with no line break added.
    void append(const QString& text) override;
    // Any other value is appended in its text form.
    template <class T>
    requires(!std::convertible_to<const T&, QString>) void append(const T& value) {
        append(QVariant::fromValue(value).toString());
    }
    // Thread-safe; clears after every append made before it from the same thread.
    void reset();
    // GUI thread: inserts at once all the text that has arrived from other
    // threads. Whoever handles a notification queued behind those appends
    // calls it first, so that the view already shows every text sent before.
    void flushPending();

public slots:
    // Also drops queued text that has arrived but is not shown yet; so does
    // QPlainTextEdit::clear through a pointer to the base class.
    void clear();

signals:
    void _appendSignal(const QString& text);
    void _resetSignal();

protected slots:
    // Does the insertion, on the GUI thread. Texts queued from other threads
    // in one pass of the event loop arrive here joined, in their order; a
    // subclass that filters the text and passes it on takes effect for all.
    virtual void _appendTextInline(const QString& text);

private:
    void connectSignals();
    void receive(const QString& text);
    void flush(bool all = false);
    void overwrite(const QString& text);
    void insert(const QString& text);

    QString _pending;  // queued text not inserted yet; GUI thread only
    bool _flushQueued = false;
    bool _direct = false;     // an append of the GUI thread is being emitted
    bool _inserting = false;  // _appendTextInline is running
    // Where the next character goes in the last line after a carriage
    // return; -1: at its end.
    qsizetype _column = -1;
};

namespace stelvane::widgets {
using ::TextEditLogger;
}
