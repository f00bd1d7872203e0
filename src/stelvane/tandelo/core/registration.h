// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the core registers with the toolkit: the child job of a launched
// analysis and the engine's error kind. Every program that uses the core calls
// it first thing in main, before takeOver (which may run that job at once).
//
//   int main(int argc, char** argv) {
//       stelvane::tandelo::registerCore();
//       if (auto code = stelvane::takeOver(argc, argv)) return *code;

namespace stelvane::tandelo {

void registerCore();

}  // namespace stelvane::tandelo
