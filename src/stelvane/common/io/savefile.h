#pragma once
// Writes a whole file so that a failure never costs the old one. A regular
// file, or a name that is new, is written beside its destination and renamed
// into place (through a symbolic link, the file it names; an existing file
// keeps its permissions). Anything else, such as /dev/null, /dev/full, a FIFO
// or /dev/stdout, is written in place, and a failed write there is an error
// too.
//
//   saveFile(QStringLiteral("families.fas"), alignment);   // FileError on failure

#include <QByteArray>
#include <QString>

namespace stelvane {

// FileError "Cannot write to <path>: <reason>" (or "Cannot open ...",
// "Cannot replace ..."); an ending signal that came meanwhile (requestEnd)
// stops it before the rename, with InterruptedError.
void saveFile(const QString& path, const QByteArray& bytes);

}  // namespace stelvane
