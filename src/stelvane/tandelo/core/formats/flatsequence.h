// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The residue lines of a GenBank or EMBL record (after ORIGIN or SQ, up to
// "//") looked at whole rather than line by line: they hold most of the file.
//
//   const qsizetype end = sequenceEnd(text, start);
//   const SequenceLines found = scanSequence(QByteArrayView(text).sliced(start, end - start));
//   if (!found.valid) ...;   // isSequenceByte says which byte

#include <QByteArray>
#include <QByteArrayView>

namespace stelvane::tandelo::formats {

struct SequenceLines {
    qsizetype lineFeeds = 0;
    bool valid = true;      // nothing but letters, '*', '-', blanks, digits and line feeds
    bool residues = false;  // a letter, '*' or '-' among them
};

// A residue, or a blank, digit or line feed of the layout.
bool isSequenceByte(char c);
// Sixteen bytes at a time: this reads every residue of the file.
SequenceLines scanSequence(QByteArrayView lines);
// Where the lines of a sequence that start at `from` end: at the first line
// that starts with "//", else just after the first '/' (which no residue line
// holds, so that the check stops there), else at the end.
qsizetype sequenceEnd(const QByteArray& text, qsizetype from);

}  // namespace stelvane::tandelo::formats
