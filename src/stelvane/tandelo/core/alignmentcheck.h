// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// MAFFT's programs do not check their writes: on a full disk they exit 0 with
// an alignment cut short, or an empty one, and the next program may read it
// as no sequences at all. A run counts as done only once its alignment holds
// one record per input sequence, every row of one aligned length, and ends
// its last line.
//
//   engine.disttbfast(options);              // writes pre
//   checkAlignment("infile", "pre", dir);    // EngineError when it is incomplete

#include <QString>

namespace stelvane::tandelo {

// Header lines (">" at the start of a line) of a FASTA text.
qsizetype countSequences(const QByteArray& fasta);

// ValueError when `input` holds no sequence; EngineError, naming likely causes,
// when `alignment` is incomplete. `directory` names where both lie, for the message.
void checkAlignment(const QString& input, const QString& alignment, const QString& directory);

}  // namespace stelvane::tandelo
