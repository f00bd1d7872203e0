// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/savefile.h"

#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/savetarget.h"
#include "stelvane/common/io/writebehind.h"

#include <fcntl.h>
#include <unistd.h>
#include <QRandomGenerator>

namespace stelvane {

namespace {

constexpr qsizetype kSuffix = 14;  // ".%08x.part"

// A new file beside `target`, hidden and easy to tell apart, its name within
// the folder's limit however long the target's is; removed again unless it
// was renamed into place.
struct Beside {
    explicit Beside(const QByteArray& target) {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = target.left(slash + 1);
        const long limit = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
        const QByteArray base = target.mid(slash + 1).left((limit > 0 ? limit : 255) - 1 - kSuffix);
        for (int attempt = 0; !file.valid(); ++attempt) {
            name = folder + '.' + base +
                   QStringLiteral(".%1.part")
                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                       .toLatin1();
            // O_EXCL: never someone else's file. 0666 lets the umask decide, as for any new file.
            file.reset(resumed([&] {
                return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            }));
            if (!file.valid() && (errno != EEXIST || attempt == 100)) return;
        }
        made = true;
    }
    ~Beside() {
        if (made && !renamed) ::unlink(name.constData());
    }
    QByteArray name;
    UniqueFd file;
    bool made = false, renamed = false;
};

// Written as writeAll does, the disk set to work on each stretch as soon as
// it is written: the sync that follows then waits only for the last of it,
// not for the whole file after the last byte.
void writeSynced(int fd, const Producer& write, const QString& what) {
    constexpr qsizetype kStretch = qsizetype(8) << 20;
    qsizetype written = 0, started = 0;
    // The bytes are made while the last of them are copied to the system.
    WriteBehind behind([&](const char* data, qsizetype size) {
        for (qsizetype at = 0; at < size; at += kStretch) {
            const qsizetype piece = std::min(kStretch, size - at);
            writeAll(fd, data + at, piece, what);
            written += piece;
            if (written - started >= kStretch) {
                // Advice only: where refused, the sync does it all as before.
                (void)::sync_file_range(fd, started, written - started, SYNC_FILE_RANGE_WRITE);
                started = written;
            }
        }
    });
    ChunkWriter out([&](const char* data, qsizetype size) { behind.write(data, size); });
    write(out);
    out.finish();
    behind.finish();
}

}  // namespace

void SaveTarget::save(const QByteArray& bytes) {
    save([&](ChunkWriter& out) { out.append(bytes); });
}

void SaveTarget::save(const Producer& write) {
    if (descriptor_ >= 0)
        writeAll(descriptor_, write, path_);
    else if (!regular_ || !replace(write))
        writeInPlace(write);
    saved_ = true;
}

void SaveTarget::writeInPlace(const Producer& write) {
    UniqueFd file = openPath(target_, O_WRONLY | O_TRUNC | O_NOCTTY);
    writeAll(file.get(), write, path_);
    file.close(path_);
}

bool SaveTarget::replace(const Producer& write) {
    const QByteArray target = encodePath(target_);
    Beside part(target);
    if (!part.file.valid()) {
        // A folder that takes no new file may still let its files be written, as a shell does.
        if (existed_ && (errno == EACCES || errno == EPERM)) return false;
        throwErrno(QStringLiteral("Cannot write beside %1").arg(path_));
    }
    if (existed_) {
        // The user's file stays the user's; where it cannot, it is written in place.
        if ((found_.st_uid != ::geteuid() || found_.st_gid != ::getegid()) &&
            ::fchown(part.file.get(), found_.st_uid, found_.st_gid) != 0) {
            if (errno == EPERM) return false;
            fail(errno);
        }
        // Its permissions, never a set-user-ID, set-group-ID or sticky bit on a file we wrote.
        if (::fchmod(part.file.get(), found_.st_mode & 0777) != 0) fail(errno);
    }
    writeSynced(part.file.get(), write, path_);
    // On disk before it replaces anything; a file system that cannot sync says EINVAL.
    if (::fsync(part.file.get()) != 0 && errno != EINVAL) fail(errno);
    part.file.close(path_);
    throwIfEndRequested();
    if (::rename(part.name.constData(), target.constData()) != 0)
        throwErrno(QStringLiteral("Cannot replace %1").arg(path_));
    part.renamed = true;
    return true;
}

void saveFile(const QString& path, const QByteArray& bytes) {
    SaveTarget(path).save(bytes);
}

void saveFile(const QString& path, const Producer& write) {
    SaveTarget(path).save(write);
}

}  // namespace stelvane
