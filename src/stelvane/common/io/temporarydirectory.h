// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A uniquely named directory in the system's temporary folder (TMPDIR, else
// /tmp), removed with its content when the last owning handle goes. A handle
// that reached another process (fromPath) never removes anything: only the
// maker cleans up.
//
//   auto dir = TemporaryDirectory::make("mafft_");   // /tmp/mafft_Ab12Cd
//   QFile::copy(input, dir->path() + "/infile");
//   dir->remove();                                    // FileError if something stays
//   dir.reset();                                      // gone, content included

#include <QString>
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

    // The folder new directories are made in: TMPDIR when set, else /tmp.
    static QString folder();

private:
    TemporaryDirectory(QString path, bool owning) : path_(std::move(path)), owning_(owning) {}
    QString path_;
    bool owning_;
    bool removed_ = false;
};

using TemporaryDirectoryPtr = std::shared_ptr<TemporaryDirectory>;

}  // namespace stelvane
