// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An object with named, replaceable stream slots ("stdout", "stderr", and for
// the program's own standard streams also "stdin"). Users write to whatever a
// slot holds at the time; redirect() swaps a slot for the length of one call.
//
//   standardStreams().stream("stdout")->write("Strategy: G-INS-i\n");

#include "stelvane/common/io/textstream.h"

#include <QMap>
#include <QStringList>
#include <functional>

namespace stelvane {

class StreamHolder {
public:
    StreamHolder() = default;
    explicit StreamHolder(QMap<QString, TextStreamPtr> streams) : slots_(std::move(streams)) {}
    virtual ~StreamHolder() = default;

    // KeyError for a slot the holder does not have.
    TextStreamPtr stream(const QString& slot) const;
    void setStream(const QString& slot, TextStreamPtr stream);
    QStringList slotNames() const { return slots_.keys(); }

private:
    QMap<QString, TextStreamPtr> slots_;
};

// The program's own standard streams: descriptors 0, 1 and 2 until replaced.
StreamHolder& standardStreams();

// Shorthands for writing to the program's current standard streams.
void printOut(const QString& text);
void printErr(const QString& text);

// For destructors, which cannot raise: runs `undo`, and when it fails says so
// on standard error, with `advice` after the error's message.
void undoOrReport(const std::function<void()>& undo, const QString& advice = {});
// Writes `line` and a line feed to standard error on a line of its own: after
// text that did not end its line (MAFFT's progress ends lines with carriage
// returns), a line feed comes first.
void printErrLine(const QString& line);

}  // namespace stelvane
