// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A scoped change of the current directory: the previous one comes back when
// the scope ends, normally or by an error.
//
//   {
//       Pushd inside(workingDirectory);   // FileError if it cannot change there
//       engine.tbfast(options);           // reads ./infile
//       inside.leave();                   // FileError if it cannot change back
//   }                                     // back where we were in any case

#include "stelvane/common/io/descriptor.h"

#include <QString>

namespace stelvane {

class Pushd {
public:
    [[nodiscard]] explicit Pushd(const QString& target);
    // Changes back unless left already; a failure then is reported on standard
    // error, since a destructor cannot raise it.
    ~Pushd();
    Pushd(const Pushd&) = delete;
    Pushd& operator=(const Pushd&) = delete;

    // Changes back now; FileError "Cannot change back to <directory>: <reason>".
    void leave();

private:
    UniqueFd previous_;     // a descriptor: the old directory may be renamed meanwhile
    QString previousPath_;  // for messages only
};

}  // namespace stelvane
