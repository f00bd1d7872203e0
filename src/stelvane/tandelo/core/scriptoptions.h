// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The option sets the driver hands MAFFT's alignment programs, built from the
// variables record exactly as MAFFT's own driver script builds them: keys
// given directly first, then those converted from option strings in order.
//
//   const OptionSet options = tbfastOptions(vars);   // ValueError if two keys collide
//   engine.tbfast(options);

#include "stelvane/tandelo/core/mafftvars.h"
#include "stelvane/tandelo/core/optionset.h"

namespace stelvane::tandelo {

OptionSet tbfastOptions(const MafftVars& v);
OptionSet disttbfastOptions(const MafftVars& v);
OptionSet dvtditrOptions(const MafftVars& v);
// The distances FFT-NS-i's refinement starts from, computed on pre.
OptionSet dndpreOptions(const MafftVars& v);
// PartTree's whole alignment.
OptionSet splittbfastOptions(const MafftVars& v);

}  // namespace stelvane::tandelo
