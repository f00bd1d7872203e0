// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/widgets/alignmentcommands.h"

#include "stelvane/alignment/widgets/alignmentview.h"
#include "stelvane/common/widgets/filedialogs.h"

#include <QAction>
#include <QDir>
#include <QMouseEvent>

using namespace stelvane;
using namespace stelvane::widgets;

namespace {

// Builds the view's actions and ties them to the view. Each action is a child of the view and is
// added to it as it is created, so the order of creation is the order in the context menu. Once
// connected, the zoom, copy and select actions call the view directly, while the two exports go
// through exportImage(), which asks for a file name first. refresh() runs after each change of
// selection or model and sets which actions are enabled; an event filter on the viewport adjusts
// the selection on a right click beside the cells.
QAction* command(AlignmentView* view, const char* name, const QString& text,
                 const QList<QKeySequence>& keys, const QString& tip) {
    auto* action = new QAction(text, view);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setStatusTip(tip);
    view->addAction(action);
    return action;
}

// The action it returns only serves as the left operand of a comma expression in the constructor's
// initialisers, where a statement cannot stand.
QAction* separator(AlignmentView* view) {
    auto* line = new QAction(view);
    line->setSeparator(true);
    view->addAction(line);
    return line;
}

}  // namespace

// Members are initialised in the order the header declares them, whatever the order written here,
// so moving a declaration there also moves its menu entry. The comma expressions add a separator
// just before the action that follows it.
AlignmentCommands::AlignmentCommands(AlignmentView* view)
    : QObject(view),
      copy(command(view, "copy", QStringLiteral("&Copy"), {QKeySequence::Copy},
                   QStringLiteral("Copy the selected cells as FASTA"))),
      selectAll(command(view, "select_all", QStringLiteral("Select &All"),
                        {QKeySequence::SelectAll}, QStringLiteral("Select every cell"))),
      // Ctrl+Shift+= reaches a shortcut as Ctrl++ (its key is +): listing it too
      // would make the two one ambiguous shortcut, which fires neither.
      zoomIn(
          (separator(view), command(view, "zoom_in", QStringLiteral("Zoom &In"),
                                    {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                                    QStringLiteral("Larger cells")))),
      zoomOut(command(view, "zoom_out", QStringLiteral("Zoom &Out"), {QKeySequence::ZoomOut},
                      QStringLiteral("Smaller cells, down to a pixel each"))),
      zoomReset(command(view, "zoom_reset", QStringLiteral("&Reset Zoom"),
                        {QKeySequence(Qt::CTRL | Qt::Key_0)},
                        QStringLiteral("Cells of the usual size"))),
      exportWhole(
          (separator(view), command(view, "export_whole", QStringLiteral("&Export Image..."), {},
                                    QStringLiteral("The whole alignment as PNG or SVG")))),
      exportVisible(command(view, "export_visible", QStringLiteral("Export &Visible Part..."), {},
                            QStringLiteral("What the view shows now, as PNG or SVG"))),
      view_(view) {
    // Run when the dialog opens, so it follows the current directory of that moment. exportImage()
    // calls it without testing for an empty function, so a replacement must be callable.
    proposedName = [] { return QDir::current().filePath(QStringLiteral("alignment.png")); };
    // Copy and Select All belong to the view; zoom works anywhere in its window.
    for (QAction* action : {copy, selectAll})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (QAction* action : {zoomIn, zoomOut, zoomReset})
        action->setShortcutContext(Qt::WindowShortcut);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, view, &AlignmentView::copy);
    connect(selectAll, &QAction::triggered, view, [view] {
        // Both ends of a selection are inclusive, in the order row, column, row, column: 5 rows of
        // 100 columns give {0, 0, 4, 99}. Without columns the last index would be -1, so nothing
        // is selected then.
        if (const auto& model = view->model(); model && model->isAligned() && model->columnCount())
            view->setSelection({0, 0, model->rowCount() - 1, model->columnCount() - 1});
    });
    connect(zoomIn, &QAction::triggered, view, [view] { view->setZoom(view->zoom() + 1); });
    connect(zoomOut, &QAction::triggered, view, [view] { view->setZoom(view->zoom() - 1); });
    // Level 9 in AlignmentLayout, which makes cells 12 wide and 16 high.
    connect(zoomReset, &QAction::triggered, view,
            [view] { view->setZoom(AlignmentLayout::kDefaultZoom); });
    connect(exportWhole, &QAction::triggered, this, [this] { exportImage(true); });
    connect(exportVisible, &QAction::triggered, this, [this] { exportImage(false); });
    // Mouse presses on a scroll area arrive at its viewport, so the filter goes there, and
    // positions in it are viewport coordinates.
    view->viewport()->installEventFilter(this);
    connect(view, &AlignmentView::selectionChanged, this, &AlignmentCommands::refresh);
    connect(view, &AlignmentView::modelChanged, this, &AlignmentCommands::refresh);
    // No signal reports the state the view already has, so the actions are set from it once here.
    refresh();
}

// Hands out the same action objects the context menu uses, so refresh() enables or disables them
// in both places.
QList<QAction*> AlignmentCommands::viewActions() const {
    return {zoomIn, zoomOut, zoomReset, exportWhole, exportVisible};
}

bool AlignmentCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    const QPoint at = press->position().toPoint();
    // Like each return here, false lets the press go on to the view.
    if (press->button() != Qt::RightButton || at.x() >= view_->namesWidth()) return false;
    // The row at that height, found through the first cell in sight beside it.
    const auto cell = view_->cellAt(QPoint(view_->namesWidth() + 1, at.y()));
    // Testing the selection's own left column makes only the row matter: with rows 2 to 5
    // selected, a click on the name of row 3 keeps them all, while one on row 8 selects that row
    // alone. No cell at that height changes nothing.
    if (cell && !view_->selection().contains(cell->row, view_->selection().left))
        view_->setSelection({cell->row, 0, cell->row, view_->model()->columnCount() - 1});
    return false;
}

// Copy also needs a selection; the other actions need just an aligned model. A disabled action's
// shortcut does not fire either.
void AlignmentCommands::refresh() {
    const auto& model = view_->model();
    const bool aligned = model && model->isAligned();
    copy->setEnabled(aligned && !view_->selection().isEmpty());
    for (QAction* action : {selectAll, zoomIn, zoomOut, zoomReset, exportWhole, exportVisible})
        action->setEnabled(aligned);
}

void AlignmentCommands::exportImage(bool whole) {
    QString chosen;
    QString name = askFileName({FileRequest::Save, view_->window(), caption, proposedName(),
                                QStringLiteral("PNG image (*.png);;SVG drawing (*.svg)"), &chosen});
    // An empty name means the dialog was cancelled.
    if (name.isEmpty()) return;
    // A name typed without either suffix gets the chosen format's.
    if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) &&
        !name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        name += chosen.contains(QLatin1String("*.svg")) ? QStringLiteral(".svg")
                                                        : QStringLiteral(".png");
    // The view picks the format from the suffix, so the name must be complete by now. Exceptions
    // are caught here because Qt does not support throwing them through a signal's delivery.
    try {
        view_->exportImage(
            name, whole ? AlignmentView::ExportArea::Whole : AlignmentView::ExportArea::Visible);
    } catch (const std::exception& error) {
        // Calling an unset std::function would itself throw, out of this handler.
        if (failed) failed(error);
    }
}
