// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window's Help, About and Quit: a short guide with every command of the
// window's menu and its shortcut, the versions and citations of Tandelo and
// MAFFT with their licences, and the window's close (which asks, as its
// Escape does).
//
//   auto* help = new HelpCommands(window, menu);   // the guide lists the menu's commands
//   menu->addActions({help->help, help->about, help->quit});

#include <QObject>
#include <QPointer>

class QAction;
class QDialog;
class QMenu;
class QWidget;

namespace stelvane::tandelo {

class HelpCommands : public QObject {
    Q_OBJECT

public:
    // The actions are `window`'s; `menu` is what the guide lists.
    HelpCommands(QWidget* window, QMenu* menu);

    QAction* const help;
    QAction* const about;
    QAction* const quit;

    // The guide, as the Help command shows it: what to do, then every command of
    // the menu with its shortcut (Markdown).
    QString guide() const;
    // The versions, citations and licences (Markdown); MAFFT's version as its
    // programs give it.
    static QString credits();

private:
    void show(QPointer<QDialog>& shown, const QString& title, const QString& markdown);

    QWidget* window_;
    QMenu* menu_;
    QPointer<QDialog> guideShown_, creditsShown_;
};

}  // namespace stelvane::tandelo
