// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/pushd.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/streamholder.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>

namespace stelvane {

// Opens the current directory before changing to the target, so that leave, called directly or by
// the destructor, can return with fchdir on that descriptor.
Pushd::Pushd(const QString& target)
    : previous_(openPath(QStringLiteral("."), O_RDONLY | O_DIRECTORY)),
      previousPath_(QDir::currentPath()) {
    if (::chdir(encodePath(target).constData()) != 0)
        throwErrno(QStringLiteral("Cannot change to directory %1").arg(target));
}

Pushd::~Pushd() {
    undoOrReport([this] { leave(); });
}

void Pushd::leave() {
    if (!previous_.valid()) return;
    // Moved out first, so that after a failed return the destructor does not try again, and the
    // descriptor is closed either way.
    const UniqueFd previous = std::move(previous_);
    if (::fchdir(previous.get()) != 0)
        throwErrno(QStringLiteral("Cannot change back to directory %1").arg(previousPath_));
}

}  // namespace stelvane
