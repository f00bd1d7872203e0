// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/filestamp.h"

#include "stelvane/common/io/rawio.h"

#include <sys/stat.h>

namespace stelvane {

// Takes all fields from one stat call, which follows symbolic links, so a link gives its target's
// stamp; any failure of stat, not just a missing file, gives nothing.
std::optional<FileStamp> FileStamp::of(const QString& path) {
    struct stat found {};
    if (::stat(encodePath(path).constData(), &found) != 0) return std::nullopt;
    return FileStamp{quint64(found.st_dev), quint64(found.st_ino), qint64(found.st_size),
                     qint64(found.st_mtim.tv_sec), qint64(found.st_mtim.tv_nsec)};
}

}  // namespace stelvane
