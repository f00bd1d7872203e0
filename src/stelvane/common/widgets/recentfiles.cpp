// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/recentfiles.h"

#include "stelvane/common/io/settingswriter.h"

#include <QDir>
#include <QFileInfo>

// Keeps a submenu of recently opened files in step with a list in the settings. add writes the
// list and the folder; fill rebuilds the entries from files, which also prunes the stored list,
// each time the menu is about to open. Picking an entry emits chosen with its full path.
RecentFilesMenu::RecentFilesMenu(QString group, QWidget* parent)
    : QMenu(QStringLiteral("Open &Recent"), parent), group_(std::move(group)) {
    setToolTipsVisible(true);
    // Filled as it opens, so that it shows what exists then.
    connect(this, &QMenu::aboutToShow, this, &RecentFilesMenu::fill);
    fill();
}

// With the group "recent", "files" becomes "recent/files".
QString RecentFilesMenu::key(const char* name) const {
    return group_ + QLatin1Char('/') + QLatin1String(name);
}

void RecentFilesMenu::add(const QString& path) {
    const QFileInfo file(path);
    QStringList list = stelvane::SettingsWriter::value(key("files")).toStringList();
    // Removing first avoids duplicates: adding c to a, b, c gives c, a, b.
    list.removeAll(file.absoluteFilePath());
    list.prepend(file.absoluteFilePath());
    stelvane::SettingsWriter::set(
        {{key("files"), list.mid(0, kMost)}, {key("folder"), file.absolutePath()}});
}

QStringList RecentFilesMenu::files() const {
    const QStringList stored = stelvane::SettingsWriter::value(key("files")).toStringList();
    QStringList found;
    for (const QString& path : stored)
        if (QFileInfo::exists(path)) found << path;
    // Reading can therefore write, but only when a file has gone.
    if (found != stored) stelvane::SettingsWriter::set({{key("files"), found}});
    return found;
}

QString RecentFilesMenu::folder() const {
    const QString folder = stelvane::SettingsWriter::value(key("folder")).toString();
    // The empty test is needed because QDir takes an empty path as the current directory, which
    // would pass as existing.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::currentPath();
}

void RecentFilesMenu::fill() {
    // Also deletes the old entries, and their connections with them.
    clear();
    const QStringList list = files();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString path = list[i];
        // "&1" to "&9", then "1&0": each entry keeps a key of its own.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QString name = QFileInfo(path).fileName();
        QAction* entry = addAction(number + QLatin1Char(' ') +
                                   name.replace(QStringLiteral("&"), QStringLiteral("&&")));
        entry->setToolTip(QDir::toNativeSeparators(path));
        entry->setStatusTip(QDir::toNativeSeparators(path));
        // The path is captured by value because the list is gone by the time of the click.
        connect(entry, &QAction::triggered, this, [this, path] { emit chosen(path); });
    }
    if (list.isEmpty()) addAction(QStringLiteral("No recent files"))->setEnabled(false);
}
