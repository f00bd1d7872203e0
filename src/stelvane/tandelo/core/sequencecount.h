// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The count MAFFT's countlen gives (sequences, longest, shortest), made here
// in one pass over the bytes. countlen reads its file twice and loops for ever
// on a header line that the second pass finds cut short, as a file truncated
// meanwhile leaves it; this count cannot, and any bytes will do.
//
//   SequenceCount count;
//   count.add(">a\nAC-DE\n>b\n");
//   count.add("ACD\n");
//   CountLen n = count.result();   // 2 x 4 - 3
//   CountLen m = countSequencesIn("families.fa");

#include "stelvane/alignment/recordscanner.h"
#include "stelvane/tandelo/core/engine.h"

#include <QByteArrayView>

namespace stelvane::tandelo {

class SequenceCount {
public:
    // The next bytes; false, counting nothing of them, at a NUL byte (binary or UTF-16 text).
    bool add(QByteArrayView bytes);
    CountLen result() const;

private:
    void endRecord();
    RecordStream records_{'>', '>', true};
    qlonglong sequences_ = 0, longest_ = 0, shortest_ = 0, current_ = 0;
};

// The count of a whole file, read once ("-": standard input). FileError when it
// cannot be read, ValueError (refuseBinary) at a NUL byte.
CountLen countSequencesIn(const QString& path);

}  // namespace stelvane::tandelo
