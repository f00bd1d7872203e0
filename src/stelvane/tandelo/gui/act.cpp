// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's actions: the toolbar's four, Find anywhere in the window, and
// Find Next in the search field; tooltips name their shortcuts.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/common/widgets/actionhints.h"
#include "stelvane/common/widgets/header.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/tandelo/gui/editpart.h"
#include "stelvane/tandelo/gui/findpart.h"
#include "stelvane/tandelo/gui/runpart.h"
#include "stelvane/tandelo/gui/skin.h"
#include "stelvane/tandelo/gui/texteditinput.h"

#include <QAction>
#include <QToolBar>

namespace stelvane::tandelo {

// Uses header, panes_, find_ and runs_ straight away, so they must exist before this is called.
// edits_ is created here, and quitWarning reads it later.
void Main::act() {
    struct Row {
        // Pointer to the member of Actions that receives the action, which lets one loop fill
        // every field of commands_.
        QAction* Actions::*slot;
        const char* key;  // its object name, and its icon's
        const char* text;
        QKeySequence shortcut;
        const char* tip;
        // Null marks the row whose handler needs an argument; the loop connects that one through a
        // lambda.
        void (Main::*command)();
    };
    // Open takes the action's checked flag, which the others do not.
    const Row rows[] = {
        {&Actions::open, "open", "&Open", QKeySequence::Open, "Open an existing file", nullptr},
        {&Actions::save, "save", "&Save", QKeySequence::Save, "Save results", &Main::handleSave},
        {&Actions::run, "run", "&Run", QKeySequence(QStringLiteral("Ctrl+R")), "Align sequences",
         &Main::handleRun},
        {&Actions::stop, "stop", "&Stop", QKeySequence(), "Cancel alignment", &Main::handleStop},
        {&Actions::find, "find", "&Find", QKeySequence::Find, "Find a sequence or name",
         &Main::handleFind},
        {&Actions::findNext, "find_next", "&Find Next", QKeySequence::FindNext, "Find next",
         &Main::handleFindNext},
    };
    for (const Row& row : rows) {
        auto* item = new QAction(QString::fromUtf8(row.text), this);
        item->setObjectName(QString::fromUtf8(row.key));
        item->setShortcut(row.shortcut);
        item->setStatusTip(QString::fromUtf8(row.tip));
        // Gets nothing but the action, so the shortcut and status text are set first.
        widgets::tipWithShortcut(item);
        if (row.command)
            connect(item, &QAction::triggered, this, row.command);
        else
            connect(item, &QAction::triggered, this, [this](bool checked) { handleOpen(checked); });
        // Member access binds tighter than .*, so this reads as commands_.*(row.slot).
        commands_.*row.slot = item;
    }
    // The order here is the order of the toolbar buttons.
    for (QAction* item : {commands_.open, commands_.save, commands_.run, commands_.stop}) {
        // The object name doubles as the icon's file name, "open" giving "open.svg", so changing a
        // key in the table means renaming its icon too.
        item->setIcon(widgets::VectorIcon(get_icon(item->objectName() + QStringLiteral(".svg")),
                                          colourMaps().toolbar));
        header->toolbar->addAction(item);
    }
    // Added to the window itself, so that its shortcut works anywhere in it.
    addAction(commands_.find);
    // Its key, "find_next", is not the name of its icon, so the icon is set by hand. The action is
    // passed to find_ and not added to the window here.
    QAction* findNext = commands_.findNext;
    findNext->setIcon(QIcon(widgets::VectorPixmap(get_icon(QStringLiteral("search.svg")), QSize(),
                                                  colourMaps().iconLight)));
    find_->setActions(commands_.find, findNext);
    // Must be created before the two connections below, which take it as their sender.
    edits_ = new EditPart(this, panes_->outputPane()->view(), JournalFolder::path());
    connect(edits_, &EditPart::edited, this, &Main::showEdited);
    connect(edits_, &EditPart::refused, this, [this](const QString& message) {
        panes_->panel(Pane::Output)->labelFoot->setText(message);
    });
    makeMenu();
    find_->watch({panes_->textInput(), panes_->panel(Pane::Input)},
                 {panes_->textOutput(), panes_->panel(Pane::Output)}, panes_->outputPane());
    // The outcome of a run comes back through the two runs_ signals connected below.
    connect(find_, &FindPart::applied, this, &Main::findApplied);
    connect(runs_, &RunPart::succeeded, this, &Main::handleDone);
    connect(runs_, &RunPart::failed, this, &Main::handleFailed);
}

}  // namespace stelvane::tandelo
