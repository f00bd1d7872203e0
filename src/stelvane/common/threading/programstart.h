#pragma once
// What this process found when it started, taken first thing in main (takeOver
// does it): an execute descriptor is opened on the running image, so that a
// child in the child role runs this very program, even after a package upgrade
// has replaced or removed its file.
//
//   int main(int argc, char** argv) {
//       if (auto code = stelvane::takeOver(argc, argv)) return *code;   // calls takeProgramStart

namespace stelvane {

// Takes the start once; later calls do nothing. Other functions here take it
// on first use, which is late if the file changed before.
void takeProgramStart();

// The execute descriptor (close-on-exec) of the running image, or -1 when it
// could not be opened.
int runningImage();

}  // namespace stelvane
