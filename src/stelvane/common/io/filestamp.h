// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What tells one state of a file from the next: its device and inode (a file
// saved anew by replacing it), size and modification time, to the nanosecond.
//
//   const auto before = FileStamp::of(path);   // taken before reading
//   ...
//   if (FileStamp::of(path) != before) reread();

#include <QString>
#include <optional>

namespace stelvane {

struct FileStamp {
    quint64 device = 0, inode = 0;
    qint64 size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;

    // Nothing when the path names nothing that can be looked at.
    static std::optional<FileStamp> of(const QString& path);
};

}  // namespace stelvane
