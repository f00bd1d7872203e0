// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The view's keys, wheel and mouse (see alignmentview.h).
#include "stelvane/alignment/widgets/alignmentview.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

using namespace stelvane;
using stelvane::widgets::AlignmentLayout;

namespace {
// How near the names column's edge the pointer grabs it, in pixels.
constexpr int kGrip = 3;
}  // namespace

// Without Ctrl the event goes to the base class, which scrolls. With it, each 120 units of delta
// (one notch of an ordinary wheel) is one zoom step, so a delta of 240 zooms in by two and -120
// out by one. The pointer's position is passed on as the point to zoom around.
void AlignmentView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return QAbstractScrollArea::wheelEvent(event);
    const int steps = event->angleDelta().y() / 120;
    if (steps) zoomAround(zoom() + steps, event->position().toPoint());
    // Accepted even when the division gave no step, so a Ctrl+wheel event never reaches a parent
    // widget as a scroll.
    event->accept();
}

// The tests run from the most specific to the plainest: standard shortcuts, Space, zoom,
// Shift+arrows, and last the keys that only move the scroll bars. Each branch returns at once, so
// an earlier one hides those below it.
void AlignmentView::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    if (event->matches(QKeySequence::Copy)) return copy();
    if (event->matches(QKeySequence::SelectAll)) return selectAll();
    // As in spreadsheets: Shift+Space takes the selection's rows whole, Ctrl+Space its columns.
    if (event->key() == Qt::Key_Space && (shift != control) && !selection_.isEmpty()) {
        // The old selection's corners become anchor and cursor, and grabbed() then widens them.
        // With rows 2 to 4 and columns 5 to 7 selected, Shift+Space keeps rows 2 to 4 and takes
        // column 0 to the last. Space with both modifiers, or with neither, doesn't come here.
        grabbing_ = shift ? Line::Row : Line::Column;
        anchor_ = {selection_.top, selection_.left};
        cursor_ = {selection_.bottom, selection_.right};
        return setSelection(grabbed());
    }
    // Ctrl+= and Ctrl+Shift+= (which a US keyboard sends as Ctrl++ with Shift) as well.
    if (event->matches(QKeySequence::ZoomIn) ||
        (control && (event->key() == Qt::Key_Equal || event->key() == Qt::Key_Plus)))
        return setZoom(zoom() + 1);
    if (event->matches(QKeySequence::ZoomOut)) return setZoom(zoom() - 1);
    if (control && event->key() == Qt::Key_0) return setZoom(AlignmentLayout::kDefaultZoom);
    // moveSelection() refuses keys other than the arrows, and views without aligned columns. Those
    // keys fall through to the switch, so Shift+PageDown still scrolls.
    if (shift && moveSelection(event->key())) return;
    switch (event->key()) {
        case Qt::Key_Left:
            return across->triggerAction(QScrollBar::SliderSingleStepSub);
        case Qt::Key_Right:
            return across->triggerAction(QScrollBar::SliderSingleStepAdd);
        case Qt::Key_Up:
            return down->triggerAction(QScrollBar::SliderSingleStepSub);
        case Qt::Key_Down:
            return down->triggerAction(QScrollBar::SliderSingleStepAdd);
        case Qt::Key_PageUp:
            return down->triggerAction(QScrollBar::SliderPageStepSub);
        case Qt::Key_PageDown:
            return down->triggerAction(QScrollBar::SliderPageStepAdd);
        case Qt::Key_Home:
            // Ctrl chooses the vertical bar: Home alone goes to the first column, Ctrl+Home to the
            // first row.
            return (control ? down : across)->triggerAction(QScrollBar::SliderToMinimum);
        case Qt::Key_End:
            return (control ? down : across)->triggerAction(QScrollBar::SliderToMaximum);
        default:
            QAbstractScrollArea::keyPressEvent(event);
    }
}

// Shift+arrows grow or shrink the selection from where it was started.
bool AlignmentView::moveSelection(int key) {
    // Returning false means the key was not used, and the caller goes on to scroll with it.
    if (!model_ || !model_->isAligned() || model_->columnCount() == 0) return false;
    int dr = 0, dc = 0;
    switch (key) {
        case Qt::Key_Left:
            dc = -1;
            break;
        case Qt::Key_Right:
            dc = 1;
            break;
        case Qt::Key_Up:
            dr = -1;
            break;
        case Qt::Key_Down:
            dr = 1;
            break;
        default:
            return false;
    }
    // With nothing selected, the first Shift+arrow only selects the top left cell in sight, or
    // cell 0, 0 if there is none; the direction counts from the next press on.
    if (selection_.isEmpty()) {
        const auto first = cellAt(layout_.cellArea(viewport()->size()).topLeft());
        anchor_ = cursor_ = first.value_or(CellPosition{});
    } else {
        // Only the cursor moves while the anchor stays, so stepping back towards the anchor
        // shrinks the range and stepping past it grows it on the other side. The clamp keeps the
        // cursor on the last cell at an edge.
        cursor_ = {std::clamp(cursor_.row + dr, 0, model_->rowCount() - 1),
                   std::clamp(cursor_.column + dc, 0, model_->columnCount() - 1)};
    }
    setSelection(CellRange::spanning(anchor_, cursor_));
    ensureVisible(cursor_.row, cursor_.column);
    return true;
}

// A left press starts one of three drags, which mouseMoveEvent() continues and mouseReleaseEvent()
// ends: resizing the names column, grabbing whole rows or columns, or selecting cells. The
// column's edge is tested first, as the pixels around it also belong to names and cells.
void AlignmentView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    if (std::abs(at.x() - layout_.namesWidth) <= kGrip) {
        resizing_ = true;
        return;
    }
    // A name selects its whole row, the ruler its whole column; Shift or Ctrl
    // extends the selection from where it was started.
    const bool extend = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const auto line = lineAt(at, false);
    if (line && line->first != Line::Cell) {
        // The old anchor is kept only when extending a grab of the same sort. After a row grab,
        // Shift on the ruler starts afresh at the column pressed, since the old anchor only told a
        // row.
        if (!extend || selection_.isEmpty() || grabbing_ != line->first) anchor_ = line->second;
        grabbing_ = line->first;
        cursor_ = line->second;
        selecting_ = true;
        return setSelection(grabbed());
    }
    const auto cell = cellAt(at);
    // A press where there is no cell clears the selection and starts no drag.
    if (!cell) return setSelection({});
    if (!extend || selection_.isEmpty()) anchor_ = *cell;
    cursor_ = *cell;
    grabbing_ = Line::Cell;
    selecting_ = true;
    setSelection(CellRange::spanning(anchor_, cursor_));
    emit cellDescribed(describeCell(cell->row, cell->column));
}

// Tells which row, column or cell a viewport point belongs to. Without `clamp` a point past the
// last row or column gives nothing; with it the nearest one is given. The corner above the names
// is neither a row nor a column and comes back as Line::Cell, so callers must check the kind
// before treating it as a grab.
std::optional<std::pair<AlignmentView::Line, CellPosition>> AlignmentView::lineAt(
    QPoint point, bool clamp) const {
    if (!model_ || !model_->isAligned() || model_->columnCount() == 0) return {};
    const QRect area = layout_.cellArea(viewport()->size());
    // Measured from the alignment's own origin, not the viewport's: 40 pixels below the area's
    // top, scrolled down by 100, with cells 16 high, is 140 / 16, row 8.
    const int y = point.y() - area.y() + scroll().y(), x = point.x() - area.x() + scroll().x();
    const int row = std::clamp(y / layout_.cell.height(), 0, model_->rowCount() - 1);
    const int column = std::clamp(x / layout_.cell.width(), 0, model_->columnCount() - 1);
    // A drag goes on past the last row or column; a press there grabs nothing.
    if (!clamp && (y >= qint64(model_->rowCount()) * layout_.cell.height() ||
                   x >= qint64(model_->columnCount()) * layout_.cell.width()))
        return {};
    if (point.x() < area.x() && point.y() >= area.y() && point.y() <= area.bottom())
        return std::pair{Line::Row, CellPosition{row, 0}};
    if (point.y() < area.y() && point.x() >= area.x())
        return std::pair{Line::Column, CellPosition{0, column}};
    return std::pair{Line::Cell, CellPosition{row, column}};
}

// The rows or columns from the one grabbed first to the one under the pointer, whole.
CellRange AlignmentView::grabbed() const {
    // Needs a model: callers come here only after lineAt() gave a line or while a selection
    // exists. The order of anchor and cursor doesn't matter; a grab from row 7 up to row 3 gives
    // rows 3 to 7.
    const int lastRow = model_->rowCount() - 1, lastColumn = model_->columnCount() - 1;
    if (grabbing_ == Line::Row)
        return {std::min(anchor_.row, cursor_.row), 0, std::max(anchor_.row, cursor_.row),
                lastColumn};
    if (grabbing_ == Line::Column)
        return {0, std::min(anchor_.column, cursor_.column), lastRow,
                std::max(anchor_.column, cursor_.column)};
    return CellRange::spanning(anchor_, cursor_);
}

void AlignmentView::selectAll() {
    if (!model_ || !model_->isAligned() || model_->columnCount() == 0) return;
    anchor_ = {0, 0};
    cursor_ = {model_->rowCount() - 1, model_->columnCount() - 1};
    // Leaves any row or column grab, so a later Shift press on a name starts from that name and
    // not from row 0.
    grabbing_ = Line::Cell;
    setSelection(CellRange::spanning(anchor_, cursor_));
}

void AlignmentView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // While the edge is dragged, the pointer's x is the new width and nothing is selected or
    // described.
    if (resizing_) return setNamesWidth(at.x());
    viewport()->setCursor(std::abs(at.x() - layout_.namesWidth) <= kGrip ? Qt::SplitHCursor
                                                                         : Qt::ArrowCursor);
    if (selecting_ && grabbing_ != Line::Cell) {
        // Only the position is used, not the kind: a row grab goes on when the pointer strays over
        // the cells or the ruler, as grabbed() reads just the coordinate it needs.
        if (const auto line = lineAt(at, true)) {
            cursor_ = line->second;
            setSelection(grabbed());
        }
        return;
    }
    const auto cell = cellAt(at);
    // A cell drag that leaves the cells keeps its last range until the pointer is over a cell
    // again.
    if (!cell) return;
    if (selecting_) {
        cursor_ = *cell;
        setSelection(CellRange::spanning(anchor_, cursor_));
    }
    emit cellHovered(cell->row, cell->column);
    emit cellDescribed(describeCell(cell->row, cell->column));
}

void AlignmentView::mouseReleaseEvent(QMouseEvent* event) {
    selecting_ = resizing_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Only a name reacts. The double click comes in place of the second press, so the first click has
// already selected the row.
void AlignmentView::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto line = lineAt(event->position().toPoint(), false);
    if (event->button() == Qt::LeftButton && line && line->first == Line::Row)
        return emit nameActivated(line->second.row);
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

// Tooltip requests reach a scroll area through its viewport, with positions in the viewport's
// coordinates, as cellAt() takes them. Returning true marks the request as handled, also where
// there is no cell and a tip still showing is hidden.
bool AlignmentView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const auto cell = cellAt(help->pos());
    if (cell)
        QToolTip::showText(help->globalPos(), describeCell(cell->row, cell->column), viewport());
    else
        QToolTip::hideText();
    return true;
}
