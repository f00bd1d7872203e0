// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The desktop program. Started by one of its own runs as that run's child, it
// does the child's work and ends, without any window. --help and --version
// need no display.
#include "commandline.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/tandelo/core/leftovers.h"
#include "stelvane/tandelo/core/registration.h"
#include "stelvane/tandelo/gui/registration.h"
#include "stelvane/tandelo/gui/run.h"

int main(int argc, char** argv) {
    stelvane::tandelo::registerCore();
    stelvane::tandelo::registerGui();
    if (auto code = stelvane::takeOver(argc, argv)) return *code;
    if (auto code = stelvane::tandelo::answerCommandLine(argc, argv)) return *code;
    stelvane::tandelo::removeLeftovers();
    return stelvane::tandelo::run(argc, argv);
}
