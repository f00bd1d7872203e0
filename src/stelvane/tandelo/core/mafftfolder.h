// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Where MAFFT's own programs live on this machine: the folder found when the
// program was built, or, if MAFFT has moved since (another distribution's
// package, a newer layout), the folder the `mafft` command on PATH names, or
// one of the usual places. Worked out once per process.
//
//   MafftEngine engine;                     // uses mafftFolder()
//   QString countlen = mafftFolder() + "/countlen";

#include <QString>
#include <QStringList>

namespace stelvane::tandelo {

// The first candidate that holds disttbfast; the build-time folder when none
// does, so that the engine's "MAFFT is not installed" error names it.
QString mafftFolder();

// The candidates in order of preference (for tests and error messages).
QStringList mafftFolderCandidates();

}  // namespace stelvane::tandelo
