// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The working directories the family's programs make, and their removal when a
// program was killed before it could remove its own (kill -9, a crash, the
// out-of-memory killer). Each program calls it at its start, after takeOver:
// only what a dead run left goes, never a live run's directory.
//
//   if (auto code = stelvane::takeOver(argc, argv)) return *code;
//   stelvane::tandelo::removeLeftovers();

namespace stelvane::tandelo {

// TemporaryDirectory::removeOrphans for the prefixes of every directory the programs make.
void removeLeftovers();

}  // namespace stelvane::tandelo
