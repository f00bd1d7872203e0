#pragma once
// A scoped change of the current directory: the previous one comes back when
// the scope ends, normally or by an error.
//
//   {
//       Pushd inside(workingDirectory);   // FileError if it cannot change there
//       engine.tbfast(options);           // reads ./infile
//   }                                     // back where we were

#include <QString>

namespace stelvane {

class Pushd {
public:
    explicit Pushd(const QString& target);
    ~Pushd();
    Pushd(const Pushd&) = delete;
    Pushd& operator=(const Pushd&) = delete;

private:
    int previous_;  // a descriptor: the old directory may be renamed meanwhile
};

}  // namespace stelvane
