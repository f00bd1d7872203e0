// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A uniquely named directory in the system's temporary folder (TMPDIR, else
// /tmp), removed with its content when the last owning handle goes. A handle
// that reached another process (fromPath) never removes anything: only the
// maker cleans up.
//
// A process killed before it could clean up leaves its directory behind; a
// later start removes it (removeOrphans). Whoever holds a handle holds a lock
// on a file inside, with close-on-exec, so that the programs it starts hold
// nothing: a directory whose lock nobody holds has lost its owner.
//
//   auto dir = TemporaryDirectory::make("mafft_");   // /tmp/mafft_Ab12Cd
//   QFile::copy(input, dir->path() + "/infile");
//   dir->remove();                                    // FileError if something stays
//   dir.reset();                                      // gone, content included
//
//   TemporaryDirectory::removeOrphans({"mafft_"});     // at a start: the dead's leftovers

#include "stelvane/common/io/descriptor.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace stelvane {

class TemporaryDirectory {
public:
    // FileError when the directory cannot be made, naming TMPDIR when it is to blame.
    [[nodiscard]] static std::shared_ptr<TemporaryDirectory> make(const QString& prefix);
    // A handle on someone else's directory: never removes it.
    static std::shared_ptr<TemporaryDirectory> fromPath(const QString& path);
    // Removes an owned directory that is still there; what could not be removed
    // is reported on standard error, since a destructor cannot raise it.
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // With forward slashes, as the rest of the program passes paths around.
    const QString& path() const { return path_; }
    bool owning() const { return owning_; }
    // Removes an owned directory with its content now (a second call does
    // nothing); FileError "Cannot remove <path>: <reason>" for the first thing
    // that stays.
    void remove();

    // Records an empty file made elsewhere for this work (the placeholder of a
    // claimed output, say), for removeOrphans to remove with the directory should
    // this process die first: only while it is still that very empty file,
    // unchanged since, that nobody holds a lock on. Nothing when it is no empty
    // file or cannot be recorded.
    void adopt(const QString& file);

    // Removes the directories whose owner died without removing them, with the
    // files they adopted: in folder(), only those named <prefix>XXXXXX (as make
    // names them) for one of `prefixes`, belonging to this user, holding the
    // lock file and not held by anyone. Never fails: what cannot be removed now
    // stays for a later start.
    static void removeOrphans(const QStringList& prefixes);

    // The folder new directories are made in: TMPDIR when set, else /tmp.
    static QString folder();

private:
    TemporaryDirectory(QString path, bool owning) : path_(std::move(path)), owning_(owning) {}
    QString path_;
    bool owning_;
    bool removed_ = false;
    UniqueFd lock_;  // shared while held; removeOrphans takes it exclusively
};

using TemporaryDirectoryPtr = std::shared_ptr<TemporaryDirectory>;

}  // namespace stelvane
