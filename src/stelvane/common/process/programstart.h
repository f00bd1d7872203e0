// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What this process found when it started, taken first thing in main (takeOver
// does it, before anything opens a file):
// - descriptors 0, 1 and 2 are made valid: a closed one becomes the null
//   device, so that a file opened later cannot land on it and be taken for a
//   standard stream (closedAtStart says which were: nothing written there is kept);
// - the signals that were ignored (nohup, trap '' INT) are recorded: they stay
//   ignored, in this program and in every child it starts;
// - an execute descriptor is opened on the running image, so that a child in
//   the child role runs this very program, even after a package upgrade has
//   replaced or removed its file.
//
//   int main(int argc, char** argv) {
//       if (auto code = stelvane::takeOver(argc, argv)) return *code;   // calls takeProgramStart
//       if (!stelvane::ignoredAtStart(SIGHUP)) handle(SIGHUP);

namespace stelvane {

// Takes the start once; later calls do nothing. Other functions here take it
// on first use, which is late if anything opened a file before.
void takeProgramStart();

bool ignoredAtStart(int signal);

// Whether standard descriptor `fd` (0, 1 or 2) was closed when the process started.
bool closedAtStart(int fd);

// The execute descriptor (close-on-exec) of the running image, or -1 when it
// could not be opened.
int runningImage();

}  // namespace stelvane
