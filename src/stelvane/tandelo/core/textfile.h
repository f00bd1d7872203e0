// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What MAFFT's readers need of a text file, and the copy that gives it to them.
// They loop forever on lone carriage returns and on a last header line without
// a line end, and silently lose text after a NUL byte (measured with 7.505), so
// every file reaches them with line feeds only, a final line feed, and no NUL.
//
//   if (inspectTextFile(path).hasNul) refuse();
//   normaliseLineEnds(path, dir + "/infile");   // or "-", standard input

#include <QString>

namespace stelvane::tandelo {

struct TextFileFacts {
    qint64 size = 0;  // up to the first NUL when there is one
    bool hasNul = false;
    bool hasCarriageReturn = false;
    bool endsWithLineFeed = false;
    bool needsNormalising() const { return hasCarriageReturn || (size > 0 && !endsWithLineFeed); }
};

// Stops at the first NUL byte, so that /dev/zero is answered at once.
// FileError when the file cannot be read.
TextFileFacts inspectTextFile(const QString& path);

// Copies source ("-" for standard input) to destination with every line end
// (LF, CRLF or a lone CR) written as one LF and a final LF added where the
// last line has none; all other bytes unchanged. The source is read once, to
// its end, before the destination is written (they may be the same file), so
// a pipe or a FIFO serves. ValueError (refuseBinary) at the first NUL byte,
// FileError when either file fails; the limits of readNormalisedText hold.
void normaliseLineEnds(const QString& source, const QString& destination);

// The records MAFFT's driver counts: lines that begin with ">" or "=".
qint64 countRecords(const QString& path);

// The most input that is read whole: the smaller of 4 GiB and `available`
// memory (availableMemory; 0 when unknown), so that an endless stream
// (yes | tandelo-align -) is refused before it takes the machine's memory.
qint64 inputLimit(qint64 available);
// The bytes normaliseLineEnds writes, read the same way. ValueError for more
// than `limit` bytes (a regular file before it is read); MemoryError when the
// memory for them is refused.
QByteArray readNormalisedText(const QString& source, qint64 limit);
QByteArray readNormalisedText(const QString& source);

// ValueError, in words a user can act on, for a file MAFFT cannot read as text.
[[noreturn]] void refuseBinary(const QString& path);

}  // namespace stelvane::tandelo
