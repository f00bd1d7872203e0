// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/streamholder.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"

namespace stelvane {

// One lookup serves both the check and the result. The pointer is returned by value, so a caller
// keeps its stream alive even when the slot is replaced meanwhile.
TextStreamPtr StreamHolder::stream(const QString& slot) const {
    const auto it = slots_.constFind(slot);
    if (it == slots_.constEnd()) throw KeyError(slot);
    return *it;
}

void StreamHolder::setStream(const QString& slot, TextStreamPtr stream) {
    // QMap's operator[] below would insert an unknown name, so without this check a misspelt slot
    // would be added.
    if (!slots_.contains(slot)) throw KeyError(slot);
    if (!stream)
        throw TypeError(QStringLiteral("stream slot %1 needs a text stream").arg(quoted(slot)));
    slots_[slot] = std::move(stream);
}

StreamHolder& standardStreams() {
    static StreamHolder holder({{QStringLiteral("stdin"), std::make_shared<StdIO>(0)},
                                {QStringLiteral("stdout"), std::make_shared<StdIO>(1)},
                                {QStringLiteral("stderr"), std::make_shared<StdIO>(2)}});
    return holder;
}

void printOut(const QString& text) {
    standardStreams().stream(QStringLiteral("stdout"))->write(text);
}
void printErr(const QString& text) {
    standardStreams().stream(QStringLiteral("stderr"))->write(text);
}

void undoOrReport(const std::function<void()>& undo, const QString& advice) {
    try {
        undo();
    } catch (const Error& e) {
        // printErr() can throw too, from the lookup or the write, and an exception leaving a
        // destructor would end the program.
        try {
            printErr(e.message() + advice + QLatin1Char('\n'));
        } catch (...) {
            // Nowhere left to say it.
        }
    }
}

void printErrLine(const QString& line) {
    const TextStreamPtr err = standardStreams().stream(QStringLiteral("stderr"));
    // A stream other than StdIO gives null here and gets no leading line feed.
    const auto* descriptor = dynamic_cast<const StdIO*>(err.get());
    const bool newLine = descriptor && !descriptor->atLineStart();
    // With atLineStart() false, "Done" goes out as "\nDone\n", otherwise as "Done\n", in a single
    // write either way.
    err->write((newLine ? QStringLiteral("\n") : QString()) + line + QLatin1Char('\n'));
}

}  // namespace stelvane
