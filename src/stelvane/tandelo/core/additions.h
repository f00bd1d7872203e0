// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Adding sequences to an existing alignment (--add, --addfragments, with
// --keeplength) and turning DNA/RNA given the wrong way round (--adjustdirection),
// as MAFFT's driver script does them, as the settings' additions ask.
//
//   checkRequest(engine, settings, "input.fa");   // ValueError for what cannot work
//   appendAddFile(settings, dir, "infile");      // in the working directory, before the driver
//   settleAddition(engine, settings);            // the driver: counts, options, passes
//   adjustDirection(engine, settings);           // the driver: infile turned where needed

#include "stelvane/tandelo/core/engine.h"
#include "stelvane/tandelo/core/runsettings.h"

namespace stelvane::tandelo {

// The copy of the add file inside the working directory.
inline const QString kAddFile = QStringLiteral("_addfile");

// Refuses, in words that say what to do, what MAFFT would refuse or get wrong:
// keeping the length with nothing to add, adding to a file whose sequences are not
// aligned, adding with PartTree, adjusting the direction of protein.
void checkRequest(Engine& engine, const RunSettings& v, const QString& input);

// Copies the add file (line ends normalised, blank lines dropped) beside infile and
// appends it to infile, as the `mafft` command does.
void appendAddFile(const RunSettings& v, const QString& directory, const QString& infile);

// The driver's part: how many sequences are added, and the options and passes
// that follow from it.
void settleAddition(Engine& engine, RunSettings& v);

// makedirectionlist and setdirection on infile, when asked for.
void adjustDirection(Engine& engine, const RunSettings& v);

// The fragments' alignment: pairlocalalign's pairs (and, without L-INS-i, dndpre's
// distances), then addsingle, which writes pre.
void addFragments(Engine& engine, const RunSettings& v);

}  // namespace stelvane::tandelo
