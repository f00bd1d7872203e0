// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/widgets/alignmentview.h"

#include "stelvane/common/threading/workerthread.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QScrollBar>

using namespace stelvane;
using namespace stelvane::widgets;

// Joins the model, the scroll bars and the painter into one scrolling view. Changes of model or
// colours go through setScheme, and changes of zoom, font or names width through relayout; both
// pass the new state to the painter, refit the scroll ranges and ask for a repaint. paintEvent
// draws the frame at the current scroll, then the selection and the match over it. cellAt and
// cellRect convert between points and cells with the same layout and scroll, so overlays and hits
// agree with the picture.
AlignmentView::AlignmentView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Every frame is painted whole from the model; nothing behind it shows.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    relayout();
}

AlignmentView::~AlignmentView() {
    stopSearch();
}

void AlignmentView::setModel(std::shared_ptr<const AlignmentModel> model) {
    // A match from a search in the old model could name rows or columns that the new one does not
    // have.
    stopSearch();
    model_ = std::move(model);
    // Cleared directly, without selectionChanged; listeners learn of it from modelChanged.
    selection_ = {};
    match_ = {};
    anchor_ = cursor_ = {};
    // The colours are built from the model, so they are made anew; this also hands the model to
    // the painter and refits the scroll ranges.
    setScheme(scheme_);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    emit modelChanged();
}

void AlignmentView::showEdited(std::shared_ptr<const AlignmentModel> model, CellRange selection) {
    stopSearch();
    const QPoint at = scroll();
    model_ = std::move(model);
    match_ = {};
    setScheme(scheme_);
    // The bars limit the value to their new range, so the view moves only if the edit left the
    // grid too small for the old offset.
    horizontalScrollBar()->setValue(at.x());
    verticalScrollBar()->setValue(at.y());
    if (selection.isEmpty()) {
        anchor_ = cursor_ = {};
    } else {
        anchor_ = {selection.top, selection.left};
        cursor_ = {selection.bottom, selection.right};
    }
    setSelection(selection);
}

void AlignmentView::setScheme(AlignmentScheme scheme) {
    scheme_ = scheme;
    // The colours need the statistics of an aligned model; without one, the painter gets empty
    // colours and fills the ground only.
    frame_.setModel(model_, model_ && model_->isAligned()
                                ? AlignmentColours(scheme, *model_, palette())
                                : AlignmentColours());
    updateScrollBars();
    viewport()->update();
}

void AlignmentView::setZoom(int level) {
    const QRect area = layout_.cellArea(viewport()->size());
    zoomAround(level, area.center());
}

// Keeps the cell under `anchor` (viewport coordinates) where it is.
void AlignmentView::zoomAround(int level, QPoint anchor) {
    const QRect area = layout_.cellArea(viewport()->size());
    const QSize before = layout_.cell;
    // The position is counted in cells, with the fraction inside the cell. At width 10, scroll 200
    // and an anchor 55 pixels into the area, it is 25.5; at width 20 the new scroll is 510 - 55 =
    // 455, which puts 25.5 under the anchor again.
    const QPointF at((anchor.x() - area.x() + scroll().x()) / double(before.width()),
                     (anchor.y() - area.y() + scroll().y()) / double(before.height()));
    layout_.setZoom(level);
    if (layout_.cell == before) return;
    // Comes before the scroll values are set, as the old ranges could cut them short.
    relayout();
    horizontalScrollBar()->setValue(int(at.x() * layout_.cell.width()) - (anchor.x() - area.x()));
    verticalScrollBar()->setValue(int(at.y() * layout_.cell.height()) - (anchor.y() - area.y()));
    emit zoomChanged(layout_.zoom());
}

void AlignmentView::setNamesWidth(int width) {
    // Leaves 40 pixels beside the names where it can: a viewport of 300 allows 24 to 260. The
    // inner max keeps the upper limit from falling below 24 in a narrow viewport.
    layout_.namesWidth = std::clamp(width, 24, std::max(24, viewport()->width() - 40));
    relayout();
}

void AlignmentView::relayout() {
    const QFontMetrics metrics(font());
    layout_.rulerHeight = metrics.height() + 8;
    layout_.conservationHeight = std::max(24, metrics.height() + 4);
    layout_.labelHeight = metrics.height();
    // The painter keeps its own copy of the layout, so a change to layout_ has no effect on the
    // picture until it is passed on here.
    frame_.setLayout(layout_, font(), palette(), viewport()->devicePixelRatioF());
    updateScrollBars();
    viewport()->update();
}

void AlignmentView::updateScrollBars() {
    const QRect area = layout_.cellArea(viewport()->size());
    const bool shown = model_ && model_->isAligned();
    // Counted in 64 bits, as 200 million rows of 20 pixels make 4,000,000,000, more than an int
    // holds. The ranges below are then limited to INT_MAX, and to 0 where the whole grid fits.
    const qint64 width = shown ? qint64(model_->columnCount()) * layout_.cell.width() : 0;
    const qint64 height = shown ? qint64(model_->rowCount()) * layout_.cell.height() : 0;
    horizontalScrollBar()->setRange(0, int(std::clamp<qint64>(width - area.width(), 0, INT_MAX)));
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(height - area.height(), 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(std::max(1, area.width()));
    verticalScrollBar()->setPageStep(std::max(1, area.height()));
    horizontalScrollBar()->setSingleStep(layout_.cell.width());
    verticalScrollBar()->setSingleStep(layout_.cell.height());
}

QPoint AlignmentView::scroll() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void AlignmentView::paintEvent(QPaintEvent*) {
    // A move to a screen of another pixel ratio needs cell tiles with its pixels.
    if (!qFuzzyCompare(viewport()->devicePixelRatioF(), frame_.devicePixelRatio())) relayout();
    QPainter painter(viewport());
    frame_.paint(painter, viewport()->size(), scroll());
    // The frame painted only its ground for such a model, so the reason is written over it, and
    // there are no cells to mark.
    if (model_ && !model_->isAligned()) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12),
                         Qt::AlignCenter | Qt::TextWordWrap, model_->problem());
        return;
    }
    paintOverlays(painter);
}

void AlignmentView::paintOverlays(QPainter& painter) {
    // The boxes can reach far outside the frame when part of a selection is scrolled away; the
    // clip keeps them off the names, ruler and footer.
    painter.setClipRect(layout_.cellArea(viewport()->size()));
    QColor highlight = palette().color(QPalette::Highlight);
    if (!selection_.isEmpty()) {
        const QRect box = cellRect(selection_.top, selection_.left)
                              .united(cellRect(selection_.bottom, selection_.right));
        QColor fill = highlight;
        fill.setAlpha(70);
        painter.fillRect(box, fill);
        painter.setPen(highlight);
        // drawRect puts its right and bottom lines one pixel beyond the rectangle, so the box is
        // made smaller by one to stay on the selected cells.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (match_) {
        const QRect box =
            cellRect(match_.row, match_.first).united(cellRect(match_.row, match_.last));
        painter.setPen(QPen(highlight, 2));
        // A pen of 2 spreads one pixel to each side of its path; the inset keeps the outline
        // inside the match.
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    }
}

void AlignmentView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void AlignmentView::scrollContentsBy(int, int) {
    // Repaints instead of shifting the old pixels, because the names follow only the vertical
    // scroll and the ruler only the horizontal one.
    viewport()->update();
}

void AlignmentView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // The cell colours depend on the palette and are built again first; relayout then replaces the
    // tiles, which hold colours as well as letters.
    if (event->type() == QEvent::PaletteChange) setScheme(scheme_);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) relayout();
}

std::optional<CellPosition> AlignmentView::cellAt(QPoint point) const {
    const QRect area = layout_.cellArea(viewport()->size());
    if (!model_ || !model_->isAligned() || !area.contains(point)) return {};
    // The point is inside the area here, so neither value is negative and the division rounds down
    // to the right cell.
    const CellPosition cell{(point.y() - area.y() + scroll().y()) / layout_.cell.height(),
                            (point.x() - area.x() + scroll().x()) / layout_.cell.width()};
    // A grid smaller than the area leaves empty space after its last row or column.
    if (cell.row >= model_->rowCount() || cell.column >= model_->columnCount()) return {};
    return cell;
}

QRect AlignmentView::cellRect(int row, int column) const {
    const QRect area = layout_.cellArea(viewport()->size());
    return QRect(QPoint(area.x() + column * layout_.cell.width() - scroll().x(),
                        area.y() + row * layout_.cell.height() - scroll().y()),
                 layout_.cell);
}

QString AlignmentView::describeCell(int row, int column) const {
    // Zero stands for a gap, since residues count from 1. The caller must have a model and a cell
    // inside it, such as one from cellAt.
    const int residue = model_->residueNumber(row, column);
    return residue ? QStringLiteral("%1, column %2, residue %3")
                         .arg(model_->name(row))
                         .arg(column + 1)
                         .arg(residue)
                   : QStringLiteral("%1, column %2, gap").arg(model_->name(row)).arg(column + 1);
}

void AlignmentView::ensureVisible(int row, int column) {
    const QRect area = layout_.cellArea(viewport()->size());
    const QSize cell = layout_.cell;
    // Moves a bar only when the cell sticks out. With value 100 and extent 200, a cell of 20 at
    // 310 ends at 330, so the bar goes to 130; a cell before 100 becomes the first in sight.
    const auto follow = [](QScrollBar* bar, int start, int size, int extent) {
        if (start < bar->value())
            bar->setValue(start);
        else if (start + size > bar->value() + extent)
            bar->setValue(start + size - extent);
    };
    follow(horizontalScrollBar(), column * cell.width(), cell.width(), area.width());
    follow(verticalScrollBar(), row * cell.height(), cell.height(), area.height());
}

void AlignmentView::setSelection(CellRange range) {
    // Setting the same range again costs no repaint and sends no signal.
    if (range == selection_) return;
    selection_ = range;
    viewport()->update();
    emit selectionChanged();
}

QByteArray AlignmentView::selectionFasta() const {
    return model_ ? selection_.fasta(*model_) : QByteArray();
}

void AlignmentView::copy() const {
    // An empty selection leaves the clipboard as it was.
    if (!selection_.isEmpty())
        QApplication::clipboard()->setText(QString::fromUtf8(selectionFasta()));
}
