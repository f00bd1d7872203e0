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

void AlignmentView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return QAbstractScrollArea::wheelEvent(event);
    const int steps = event->angleDelta().y() / 120;
    if (steps) zoomAround(zoom() + steps, event->position().toPoint());
    event->accept();
}

void AlignmentView::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    if (event->matches(QKeySequence::Copy)) return copy();
    // Ctrl+= and Ctrl+Shift+= (which a US keyboard sends as Ctrl++ with Shift) as well.
    if (event->matches(QKeySequence::ZoomIn) ||
        (control && (event->key() == Qt::Key_Equal || event->key() == Qt::Key_Plus)))
        return setZoom(zoom() + 1);
    if (event->matches(QKeySequence::ZoomOut)) return setZoom(zoom() - 1);
    if (control && event->key() == Qt::Key_0) return setZoom(AlignmentLayout::kDefaultZoom);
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
            return (control ? down : across)->triggerAction(QScrollBar::SliderToMinimum);
        case Qt::Key_End:
            return (control ? down : across)->triggerAction(QScrollBar::SliderToMaximum);
        default:
            QAbstractScrollArea::keyPressEvent(event);
    }
}

// Shift+arrows grow or shrink the selection from where it was started.
bool AlignmentView::moveSelection(int key) {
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
    if (selection_.isEmpty()) {
        const auto first = cellAt(layout_.cellArea(viewport()->size()).topLeft());
        anchor_ = cursor_ = first.value_or(CellPosition{});
    } else {
        cursor_ = {std::clamp(cursor_.row + dr, 0, model_->rowCount() - 1),
                   std::clamp(cursor_.column + dc, 0, model_->columnCount() - 1)};
    }
    setSelection(CellRange::spanning(anchor_, cursor_));
    ensureVisible(cursor_.row, cursor_.column);
    return true;
}

void AlignmentView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    if (std::abs(at.x() - layout_.namesWidth) <= kGrip) {
        resizing_ = true;
        return;
    }
    const auto cell = cellAt(at);
    if (!cell) return setSelection({});
    anchor_ = cursor_ = *cell;
    selecting_ = true;
    setSelection(CellRange::spanning(anchor_, cursor_));
    emit cellDescribed(describeCell(cell->row, cell->column));
}

void AlignmentView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (resizing_) return setNamesWidth(at.x());
    viewport()->setCursor(std::abs(at.x() - layout_.namesWidth) <= kGrip ? Qt::SplitHCursor
                                                                         : Qt::ArrowCursor);
    const auto cell = cellAt(at);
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
