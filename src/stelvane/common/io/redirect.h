// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Scoped redirection of one slot of a stream holder. The old stream is flushed
// and swapped out, the body runs, the new stream is flushed and the old one put
// back, whatever the body did. A file opened for a path lives exactly as long
// as the body plus the restore.
//
//   redirect(engine, "stdout", QString(dir + "/pre"), "w", [&](TextStreamPtr) {
//       redirect(engine, "stderr", progress, "a", [&](TextStreamPtr) { engine.disttbfast(set); });
//   });

#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/streamholder.h"

#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace stelvane {

// Where a slot is to point: nothing (leave it), a file path, or an open stream.
using RedirectTarget = std::variant<std::monostate, QString, TextStreamPtr>;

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

template <class Body>
decltype(auto) redirect(StreamHolder& module, const QString& stream, const RedirectTarget& dest,
                        Body&& body) {
    return redirect(module, stream, dest, QStringLiteral("w"), std::forward<Body>(body));
}

}  // namespace stelvane
