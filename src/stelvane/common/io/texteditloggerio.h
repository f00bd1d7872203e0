// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A write-only stream that hands every text, unchanged, to a sink's append.
// The sink (the log view) must outlive the stream and accept appends from any
// thread, since the child-process watcher writes from its own thread.
//
//   TextEditLoggerIO io(&logView);
//   io.writeline("Aligning...");   // logView.append("Aligning...\n")

#include "stelvane/common/io/textstream.h"

#include <QStringList>

namespace stelvane {

class AppendSink {
public:
    virtual ~AppendSink() = default;
    virtual void append(const QString& text) = 0;
};

class TextEditLoggerIO : public TextStream {
public:
    explicit TextEditLoggerIO(AppendSink* widget) : widget(widget) {}
    void write(const QString& text) override { widget->append(text); }
    void writeline(const QString& line) { write(line + QLatin1Char('\n')); }
    void writelines(const QStringList& lines) {
        for (const QString& line : lines) writeline(line);
    }
    void flush() override {}
    void close() override {}  // stays usable: the log view outlives every run
    bool readable() const override { return false; }
    bool writable() const override { return true; }

    AppendSink* const widget;
};

}  // namespace stelvane
