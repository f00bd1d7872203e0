// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A failure of MAFFT's, said so that a person can act on it where we know
// what it means; MAFFT's own words stay in its log.
//
//   catch (const EngineError& e) { throw EngineError(engineAdvice(e.message(), "infile")); }

#include <QString>

namespace stelvane::tandelo {

// The message to show for MAFFT's failure `message` on the FASTA file
// `input`: an explanation for what is understood, `message` otherwise.
QString engineAdvice(const QString& message, const QString& input);

}  // namespace stelvane::tandelo
