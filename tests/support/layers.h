// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What a test runner registers before the child role takes over: the jobs and
// error kinds of the layers it links, as each program's main does. Every
// runner links exactly one definition, chosen by tandelo_add_test.
//
//   registerTestLayers();
//   if (auto code = stelvane::takeOver(argc, argv)) return *code;

void registerTestLayers();
