// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The menu of the files a tool opened last, newest first: kept in QSettings
// under a group of the caller's, so that it outlasts the session; at most
// ten, and those gone since are dropped whenever the list is read. It also
// remembers the folder of the last one, where an Open dialog should start.
//
//   auto* recent = new RecentFilesMenu(QStringLiteral("recent"), window);
//   menu->addMenu(recent);
//   connect(recent, &RecentFilesMenu::chosen, window, &Window::open);
//   recent->add(path);                              // after each successful open
//   askFileName({FileRequest::Open, window, caption, recent->folder(), filter});

#include <QMenu>

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class RecentFilesMenu : public QMenu {
    Q_OBJECT

public:
    static constexpr int kMost = 10;

    explicit RecentFilesMenu(QString group, QWidget* parent = nullptr);

    void add(const QString& path);
    // The files that still exist, newest first.
    QStringList files() const;
    // The folder of the file added last, while it exists; else the current one.
    QString folder() const;

signals:
    void chosen(const QString& path);

private:
    void fill();
    QString key(const char* name) const;

    QString group_;
};

namespace stelvane::widgets {
using ::RecentFilesMenu;
}
