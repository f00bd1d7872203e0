// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The option sets the driver hands MAFFT's alignment programs, built from the
// run settings exactly as MAFFT's own driver script builds them: keys
// given directly first, then those converted from option strings in order.
//
//   const OptionSet options = tbfastOptions(settings);   // ValueError if two keys collide
//   engine.tbfast(options);

#include "stelvane/tandelo/core/optionset.h"
#include "stelvane/tandelo/core/runsettings.h"

namespace stelvane::tandelo {

OptionSet tbfastOptions(const RunSettings& v);
OptionSet disttbfastOptions(const RunSettings& v);
OptionSet dvtditrOptions(const RunSettings& v);
// The distances FFT-NS-i's refinement starts from, computed on pre.
OptionSet dndpreOptions(const RunSettings& v);
// PartTree's whole alignment.
OptionSet splittbfastOptions(const RunSettings& v);

}  // namespace stelvane::tandelo
