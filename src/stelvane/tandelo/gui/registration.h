// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the window registers with the toolkit (today nothing: a run is the
// core's alignment job). The desktop program calls it first thing in main,
// after registerCore and before takeOver (which may run a job at once).
//
//   int main(int argc, char** argv) {
//       stelvane::tandelo::registerCore();
//       stelvane::tandelo::registerGui();
//       if (auto code = stelvane::takeOver(argc, argv)) return *code;

namespace stelvane::tandelo {

void registerGui();

}  // namespace stelvane::tandelo
