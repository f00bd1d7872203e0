// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The alignment view's commands as actions, for its context menu and a
// window's menus: copy, select all, zoom in, out and back, and export of the
// whole alignment or the part in sight as PNG or SVG. The view's context menu
// shows the view's actions (Qt::ActionsContextMenu): these, and any a caller
// adds to the view, such as editing commands, where it wants them. On the
// names, the menu's commands act on the row clicked.
//
//   auto* commands = new AlignmentCommands(view);   // the view's context menu lists them
//   commands->failed = [window](const std::exception& e) { report(e); };
//   menu->addActions(commands->viewActions());      // zoom and export, for a window's menu
//   view->insertAction(commands->copy, cutAction);   // another command, before Copy

#include <QObject>
#include <QString>
#include <exception>
#include <functional>

class AlignmentView;
class QAction;

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class AlignmentCommands : public QObject {
    Q_OBJECT

public:
    // A child of `view`; its actions are the view's.
    explicit AlignmentCommands(AlignmentView* view);

    // Zoom, reset and export: what a window's View menu offers.
    QList<QAction*> viewActions() const;

    QAction* const copy;
    QAction* const selectAll;
    QAction* const zoomIn;
    QAction* const zoomOut;
    QAction* const zoomReset;
    QAction* const exportWhole;
    QAction* const exportVisible;

    // An export that could not be written; the view's window reports it.
    std::function<void(const std::exception&)> failed;
    // The export dialog's title and the file it proposes.
    QString caption = QStringLiteral("Export Image");
    std::function<QString()> proposedName;

protected:
    // A right click on a name selects its row first, for the menu's commands.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void exportImage(bool whole);
    void refresh();

    AlignmentView* view_;
};

namespace stelvane::widgets {
using ::AlignmentCommands;
}
