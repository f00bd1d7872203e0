// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Paths and bytes at the level of descriptors, each system call wrapped here
// once. Paths are the exact bytes the system knows: decodePath keeps a byte
// that is not UTF-8 (a Latin-1 name, say) as a stand-in character that
// encodePath turns back into the same byte, so a name given on a command line
// opens the very file it names.
//
//   UniqueFd in = openPath(decodePath(argv[1]), O_RDONLY);
//   readEach(in.get(), QStringLiteral("the input"), [&](const char* data, qsizetype size) {
//       return !std::memchr(data, '\0', size_t(size));   // false stops reading
//   });
//   writeAll(1, QByteArrayLiteral(">a\nAC\n"), QStringLiteral("standard output"));

#include "stelvane/common/io/descriptor.h"

#include <poll.h>
#include <sys/types.h>
#include <QByteArray>
#include <functional>

namespace stelvane {

QString decodePath(const QByteArray& bytes);
QByteArray encodePath(const QString& path);

// The file opened with `flags` and close-on-exec; FileError "Cannot open <path>: <reason>".
UniqueFd openPath(const QString& path, int flags, mode_t mode = 0666);

// Reads up to `size` bytes; 0 at end of file. FileError "Cannot read <what>: <reason>".
qsizetype readSome(int fd, char* data, qsizetype size, const QString& what);
// Hands the bytes to `visit` chunk by chunk until the end, or until `visit` returns false.
void readEach(int fd, const QString& what,
              const std::function<bool(const char* data, qsizetype size)>& visit);
QByteArray readAll(int fd, const QString& what);

// All of the bytes, resuming after partial writes. FileError "Cannot write to <what>: <reason>".
void writeAll(int fd, const char* data, qsizetype size, const QString& what);
inline void writeAll(int fd, const QByteArray& bytes, const QString& what) {
    writeAll(fd, bytes.constData(), bytes.size(), what);
}

// Waits until an item is ready (no limit for -1); the number of ready items.
// FileError "Cannot wait for <what>: <reason>".
int pollItems(pollfd* items, nfds_t count, int timeoutMs, const QString& what);

}  // namespace stelvane
