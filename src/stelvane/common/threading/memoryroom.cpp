// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/threading/memoryroom.h"

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <limits>
#include <optional>

namespace stelvane {

namespace {

// v1 writes "no limit" as a huge page-rounded number.
constexpr qint64 kUnlimited = qint64(1) << 60;

QByteArray readSmall(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
}

qint64 meminfoAvailable(const QString& root) {
    for (const QByteArray& line : readSmall(root + QStringLiteral("/proc/meminfo")).split('\n'))
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

struct Hierarchy {
    QString folder;  // this process's group
    QString top;     // the hierarchy's mount point: no ancestor above it
    QString limitFile, usageFile;
};

// This process's group in the v2 hierarchy, else in v1's memory hierarchy.
std::optional<Hierarchy> memoryHierarchy(const QString& root) {
    QString v2Path, v1Path;
    for (const QByteArray& line :
         readSmall(root + QStringLiteral("/proc/self/cgroup")).split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3) continue;
        const QString path = QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + 2));
        if (fields[0] == "0" && fields[1].isEmpty()) v2Path = path;
        if (fields[1].split(',').contains("memory")) v1Path = path;
    }
    std::optional<Hierarchy> v1, v2;
    // "36 31 0:32 /mountroot /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory"
    for (const QByteArray& line :
         readSmall(root + QStringLiteral("/proc/self/mountinfo")).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 3 >= fields.size()) continue;
        const QString mountRoot = QString::fromUtf8(fields[3]);
        const QString mountPoint = root + QString::fromUtf8(fields[4]);
        const auto inside = [&](const QString& path) {
            const QString rest = path.startsWith(mountRoot) ? path.mid(mountRoot.size()) : path;
            return QDir::cleanPath(mountPoint + QLatin1Char('/') + rest);
        };
        if (fields[dash + 1] == "cgroup2" && !v2Path.isNull())
            v2 = Hierarchy{inside(v2Path), mountPoint, QStringLiteral("memory.max"),
                           QStringLiteral("memory.current")};
        else if (fields[dash + 1] == "cgroup" && fields[dash + 3].split(',').contains("memory") &&
                 !v1Path.isNull())
            v1 = Hierarchy{inside(v1Path), mountPoint, QStringLiteral("memory.limit_in_bytes"),
                           QStringLiteral("memory.usage_in_bytes")};
    }
    // A v2 group without the memory controller has no memory.max: v1's then governs.
    if (v2 && QFile::exists(v2->folder + QLatin1Char('/') + v2->limitFile)) return v2;
    return v1 ? v1 : v2;
}

// The smallest room a group or any of its ancestors leaves; 0 when none has a limit.
qint64 cgroupRoom(const QString& root) {
    const std::optional<Hierarchy> group = memoryHierarchy(root);
    if (!group) return 0;
    qint64 room = std::numeric_limits<qint64>::max();
    for (QString folder = group->folder;; folder = QFileInfo(folder).path()) {
        bool number = false;
        const qint64 limit =
            readSmall(folder + QLatin1Char('/') + group->limitFile).trimmed().toLongLong(&number);
        // "max", or no such file at this level, is no limit.
        if (number && limit < kUnlimited) {
            const qint64 used =
                readSmall(folder + QLatin1Char('/') + group->usageFile).trimmed().toLongLong();
            room = std::min(room, std::max<qint64>(limit - used, 1));
        }
        if (folder.size() <= group->top.size() || !folder.startsWith(group->top)) break;
    }
    return room == std::numeric_limits<qint64>::max() ? 0 : room;
}

}  // namespace

qint64 MemoryRoom::resident() const {
    if (available > 0 && cgroup > 0) return std::min(available, cgroup);
    return std::max(available, cgroup);
}

MemoryRoom memoryRoomUnder(const QString& root, qint64 addressSpace) {
    return {meminfoAvailable(root), cgroupRoom(root), addressSpace};
}

MemoryRoom memoryRoom() {
    rlimit limit{};
    const bool limited = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    return memoryRoomUnder(QString(), limited ? qint64(limit.rlim_cur) : 0);
}

}  // namespace stelvane
