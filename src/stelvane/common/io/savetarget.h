// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The file a long piece of work will write, settled before the work starts so
// that whatever can be known about it fails at once, not after the work:
// - a name of one of this process's descriptors that is open for writing
//   (/dev/fd/N, /proc/self/fd/N, /dev/stdin, /dev/stdout, /dev/stderr) stands
//   for that descriptor, which keeps its append mode, as a shell redirection;
// - symbolic links are followed to the file they name, which is created if it
//   does not exist yet; a loop of links is an error;
// - a missing folder, a parent that is a file, a name too long, a directory or
//   a file that cannot be written at all is an error;
// - a regular file is claimed with an advisory lock, so that a second claim of
//   the same file in the meantime fails ("already being written by another
//   run"). A name that did not exist is created empty to hold the claim and
//   removed again unless something was saved.
// save() then writes as saveFile promises.
//
//   const SaveTarget output(QStringLiteral("families.fas"));   // FileError now
//   ... the long work ...
//   output.save(alignment);   // or, never held whole:
//   output.save([&](ChunkWriter& out) { for (const auto& row : rows) out.append(row); });

#include "stelvane/common/io/chunkwriter.h"
#include "stelvane/common/io/descriptor.h"

#include <sys/stat.h>
#include <QByteArray>
#include <QString>

namespace stelvane {

class [[nodiscard]] SaveTarget {
public:
    // FileError "Cannot write to <path>: <reason>".
    explicit SaveTarget(const QString& path);
    ~SaveTarget();
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;

    // Writes the whole file (see saveFile); the claim ends with the object.
    void save(const QByteArray& bytes);
    // The same with the bytes `write` gives. An exception from it leaves a
    // replaced file as it was; write in place only what cannot fail but for I/O.
    void save(const Producer& write);

    // The empty file made to hold the claim of a name that did not exist, while
    // nothing has been saved; null otherwise.
    QString placeholder() const {
        return regular_ && !existed_ && !saved_ && claim_.valid() ? target_ : QString();
    }

private:
    // Writes beside the target and renames into place; false, having changed
    // nothing, where only writing in place keeps the folder's or the owner's rule.
    bool replace(const Producer& write);
    void writeInPlace(const Producer& write);
    [[noreturn]] void fail(int error) const;

    QString path_;          // as given, for messages
    QString target_;        // the file it names, links followed
    int descriptor_ = -1;   // the open descriptor the name stands for
    bool regular_ = false;  // a regular file (or the one made for the claim)
    bool existed_ = false;  // a regular file that was there before: the user's
    struct stat found_ {};  // that file as it was
    UniqueFd claim_;        // holds the lock
    bool saved_ = false;
};

}  // namespace stelvane
