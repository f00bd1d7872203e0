// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Finds a motif in FASTA text as a reader would: without case, and inside a
// sequence record across its line ends ("KL\nV" holds "KLV"), and, in an
// alignment's text, across its gaps as well ("K-L\n--V"). A header line is
// matched as written and never joined to the lines around it. Positions are
// indices into the text, which are a QTextDocument's positions for the same
// text. A search of the whole text grows with it: run it off the GUI thread.
//
//   const TextMatch m = findInFasta(text, "GHVD", view->textCursor().selectionEnd(),
//                                   FastaGaps::Skipped, [&ticket] { return ticket.stale(); });
//   if (m) select(m.first, m.end);   // from the first letter to just after the last

#include <QStringView>
#include <functional>

namespace stelvane {

// Whether the gaps of sequence lines ('-' and '.') are letters to match or
// skipped over, as an alignment's are. A motif's own gaps are ignored when skipped.
enum class FastaGaps { Letters, Skipped };

struct TextMatch {
    qsizetype first = -1;  // the index of the first matched character
    qsizetype end = -1;    // just after the last one
    explicit operator bool() const { return first >= 0; }
};

// The first match starting at or after `from`, else the first one before it
// (wrapping round once); none when there is none, or when `stopped` said so.
TextMatch findInFasta(QStringView text, QStringView motif, qsizetype from, FastaGaps gaps,
                      const std::function<bool()>& stopped = {});

}  // namespace stelvane
