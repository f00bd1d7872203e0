// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the window registers with the toolkit: the process job of a run. The
// desktop program calls it first thing in main, after registerCore and before
// takeOver (which may run that job at once).
//
//   int main(int argc, char** argv) {
//       stelvane::tandelo::registerCore();
//       stelvane::tandelo::registerGui();
//       if (auto code = stelvane::takeOver(argc, argv)) return *code;

namespace stelvane::tandelo {

void registerGui();

}  // namespace stelvane::tandelo
