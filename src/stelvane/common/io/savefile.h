// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Writes a whole file so that a failure never costs the old one. A regular
// file, or a name that is new, is written beside its destination and renamed
// into place (through a symbolic link, the file it names: the link stays, and
// a dangling link gets its target). An existing file keeps its owner, group
// and permissions, less any set-user-ID, set-group-ID or sticky bit; where the
// owner cannot be kept, or the folder takes no new file, it is written in
// place, as a shell redirection would. Anything else, such as /dev/null,
// /dev/full, a FIFO, or a name of an open descriptor such as /dev/stdout or
// /dev/fd/3, is written in place (a descriptor through itself, keeping its
// append mode), and a failed write there is an error too.
//
//   saveFile(QStringLiteral("families.fas"), alignment);   // FileError on failure
//
// SaveTarget (savetarget.h) settles the same before a long piece of work.

#include "stelvane/common/io/savetarget.h"

#include <QByteArray>
#include <QString>

namespace stelvane {

// FileError "Cannot write to <path>: <reason>" (or "Cannot write beside ...",
// "Cannot replace ..."); an ending signal that came meanwhile (requestEnd)
// stops it before the rename, with InterruptedError.
void saveFile(const QString& path, const QByteArray& bytes);
// The same with the bytes `write` gives, never held whole (see SaveTarget::save).
void saveFile(const QString& path, const Producer& write);

}  // namespace stelvane
