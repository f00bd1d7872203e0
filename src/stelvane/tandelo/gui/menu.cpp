// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's menu: every action with its shortcut and the files opened
// last, behind the header's Menu button.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/alignment/widgets/alignmentcommands.h"
#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/widgets/actionhints.h"
#include "stelvane/common/widgets/header.h"
#include "stelvane/common/widgets/recentfiles.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/gui/editpart.h"
#include "stelvane/tandelo/gui/helpcommands.h"
#include "stelvane/tandelo/gui/runpart.h"
#include "stelvane/tandelo/gui/skin.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace stelvane::tandelo {

void Main::makeMenu() {
    RecentFilesMenu* recentFiles = document_->recentFiles();
    connect(recentFiles, &RecentFilesMenu::chosen, this,
            [this](const QString& path) { handleOpen(false, path); });

    menu = new QMenu(QStringLiteral("&Menu"), this);
    menu->addAction(commands_.open);
    menu->addMenu(recentFiles);
    menu->addAction(commands_.save);
    menu->addSeparator();
    menu->addAction(commands_.run);
    menu->addAction(commands_.stop);
    menu->addSeparator();
    menu->addAction(commands_.find);
    menu->addAction(commands_.findNext);
    menu->addSeparator();
    QMenu* edit = menu->addMenu(QStringLiteral("&Edit alignment"));
    edit->addActions(edits_->commands());
    // The result's view: how it shows, its size, and pictures of it.
    menu->addSection(QStringLiteral("View"));
    menu->addAction(panes_->outputPane()->toggleAction());
    AlignmentCommands* view = panes_->outputPane()->commands();
    menu->addActions(view->viewActions());
    view->caption = title + QStringLiteral(" - Export Image");
    view->proposedName = [this] {
        const QString fasta = document_->proposedSaveName(runs_->analysis().strategy);
        return fasta.left(fasta.size() - QStringLiteral("fas").size()) + QStringLiteral("png");
    };
    view->failed = [this](const std::exception& error) { fail(error, saveAdvice); };

    menu->addSeparator();
    auto* help = new HelpCommands(this, menu);
    menu->addActions({help->help, help->about});
    menu->addSeparator();
    menu->addAction(help->quit);

    QAction* shown = menu->menuAction();
    shown->setIcon(widgets::VectorIcon(get_icon(QStringLiteral("menu.svg")), colourMaps().toolbar));
    shown->setStatusTip(
        QStringLiteral("Every command with its shortcut, and the files opened last"));
    widgets::tipWithShortcut(shown);
    header->toolbar->addAction(shown);
    // The header's style draws such a button with the line under it that marks a menu.
    auto* button = qobject_cast<QToolButton*>(header->toolbar->widgetForAction(shown));
    if (!button) return;
    button->setPopupMode(QToolButton::InstantPopup);
    // The menu from the keyboard: every command is then a few keys away.
    auto* open = new QAction(QStringLiteral("Open the Menu"), this);
    open->setObjectName(QStringLiteral("show_menu"));
    open->setShortcut(Qt::Key_F10);
    connect(open, &QAction::triggered, button, &QToolButton::showMenu);
    addAction(open);
    shown->setToolTip(shown->toolTip() + QStringLiteral(" (F10)"));
}

}  // namespace stelvane::tandelo
