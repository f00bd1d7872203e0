// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Scoped redirection of one slot of a stream holder. The old stream is flushed
// and swapped out, the body runs, the new stream is flushed and the old one put
// back, whatever the body did. A file opened for a path lives exactly as long
// as the body plus the restore.
//
//   redirect(standardStreams(), "stdout", QString(dir + "/report"), "w", [&](TextStreamPtr) {
//       printOut("Strategy: G-INS-i\n");    // into the file
//   });
//   withTarget(QString(dir + "/pre"), "w", current, [&](TextStreamPtr out) { write(out); });

#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/streamholder.h"

#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace stelvane {

// Where a slot is to point: nothing (leave it), a file path, or an open stream.
using RedirectTarget = std::variant<std::monostate, QString, TextStreamPtr>;

// Runs body(dest) and then flushes dest, on every path.
template <class Body>
decltype(auto) flushedAfter(const TextStreamPtr& dest, Body&& body) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body, TextStreamPtr>>) {
            std::forward<Body>(body)(dest);
            dest->flush();
        } else {
            decltype(auto) result = std::forward<Body>(body)(dest);
            dest->flush();
            return result;
        }
    } catch (...) {
        // The body's error wins over a failing flush of the stream it wrote to.
        const auto error = std::current_exception();
        try {
            dest->flush();
        } catch (...) {
        }
        std::rethrow_exception(error);
    }
}

template <class Body>
decltype(auto) _redirect(StreamHolder& module, const QString& stream, TextStreamPtr dest,
                         Body&& body) {
    const TextStreamPtr old = module.stream(stream);
    old->flush();
    module.setStream(stream, dest);
    struct Restore {
        StreamHolder& module;
        const QString& stream;
        const TextStreamPtr& old;
        ~Restore() { module.setStream(stream, old); }
    } restore{module, stream, old};
    return flushedAfter(dest, std::forward<Body>(body));
}

template <class Body>
decltype(auto) redirect(StreamHolder& module, const QString& stream, const RedirectTarget& dest,
                        const QString& mode, Body&& body) {
    if (const auto* path = std::get_if<QString>(&dest)) {
        const auto file = FileIO::open(*path, mode);
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Body, TextStreamPtr>>) {
                _redirect(module, stream, file, std::forward<Body>(body));
                file->close();  // a write the system could not complete shows here
                return;
            } else {
                decltype(auto) result = _redirect(module, stream, file, std::forward<Body>(body));
                file->close();
                return result;
            }
        } catch (...) {
            file->closeQuietly();
            throw;
        }
    }
    if (const auto* open = std::get_if<TextStreamPtr>(&dest))
        return _redirect(module, stream, *open, std::forward<Body>(body));
    return std::forward<Body>(body)(module.stream(stream));
}

// The same without a slot, for a call that takes its stream as an argument:
// runs `body` with the stream `dest` names (the file at a path, open for the
// length of the body; an open stream; for nothing, `current`), and flushes it
// after the body as redirect does.
template <class Body>
void withTarget(const RedirectTarget& dest, const QString& mode, const TextStreamPtr& current,
                Body&& body) {
    if (const auto* path = std::get_if<QString>(&dest)) {
        const auto file = FileIO::open(*path, mode);
        try {
            flushedAfter(file, body);
            file->close();  // a write the system could not complete shows here
        } catch (...) {
            file->closeQuietly();
            throw;
        }
    } else if (const auto* open = std::get_if<TextStreamPtr>(&dest)) {
        flushedAfter(*open, body);
    } else {
        body(current);
    }
}

template <class Body>
decltype(auto) redirect(StreamHolder& module, const QString& stream, const RedirectTarget& dest,
                        Body&& body) {
    return redirect(module, stream, dest, QStringLiteral("w"), std::forward<Body>(body));
}

}  // namespace stelvane
