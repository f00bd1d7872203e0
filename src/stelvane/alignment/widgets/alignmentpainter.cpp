// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/widgets/alignmentpainter.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

namespace stelvane::widgets {

namespace {
// Prepares and orders the painting of one frame. setModel and setLayout store what a frame depends
// on and reset the tile lookups that a change makes stale; paint then notes whether the output is
// SVG and draws the cells, names, ruler and footer in turn. All of them get their rows or columns
// from visible, so they agree on what is in sight. Without an aligned model, only the ground is
// filled.
bool isVector(const QPainter& painter) {
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::SVG;
}
}  // namespace

void AlignmentPainter::setModel(std::shared_ptr<const AlignmentModel> model,
                                AlignmentColours colours) {
    model_ = std::move(model);
    colours_ = std::move(colours);
    // The entries are indexed by colour, so new colours give them a new meaning and perhaps a new
    // count; null marks a tile not drawn yet.
    tileOf_.assign(size_t(colours_.entries()), nullptr);
}

void AlignmentPainter::setLayout(const AlignmentLayout& layout, const QFont& font,
                                 const QPalette& palette, qreal devicePixelRatio) {
    layout_ = layout;
    font_ = font;
    palette_ = palette;
    letterFont_ = font;
    letterFont_.setPixelSize(std::max(6, layout.cell.height() * 3 / 4));
    // Replaces the tiles drawn for the old size, font and pixel ratio, so the lookups in tileOf_
    // must be reset below before the next frame.
    tiles_ = CellTiles(layout.cell, letterFont_, devicePixelRatio);
    if (layout.cell.height() >= 6)
        nameTiles_ =
            TextTiles(namesFont(), devicePixelRatio, palette.color(QPalette::AlternateBase).rgb(),
                      palette.color(QPalette::Text).rgb(), layout.cell.height());
    tileOf_.assign(size_t(colours_.entries()), nullptr);
}

AlignmentPainter::Span AlignmentPainter::visible(int scroll, int extent, int cell,
                                                 int count) const {
    // A partly visible cell counts at either end: scroll 50, extent 100 and cells of 20 give [2,
    // 8). Both ends stop at count, so a scroll past the last cell gives an empty span. The cell
    // size must not be zero.
    const int first = std::min(count, scroll / cell);
    return {first, std::min(count, (scroll + extent + cell - 1) / cell)};
}

void AlignmentPainter::paint(QPainter& painter, QSize size, QPoint scroll) {
    if (!model_ || !model_->isAligned()) {
        painter.fillRect(QRect(QPoint(0, 0), size), palette_.color(QPalette::Base));
        return;
    }
    // Must be set before the parts are painted, since cells, names and footer choose between tiles
    // and text by it.
    vector_ = isVector(painter);
    // The margins fill their own parts; the cells fill the rest.
    const QRect area = layout_.cellArea(size);
    paintCells(painter, area, scroll);
    paintNames(painter, area, scroll.y());
    paintRuler(painter, area, scroll.x());
    paintFooter(painter, area, size, scroll.x());
}

void AlignmentPainter::paintCells(QPainter& painter, QRect area, QPoint scroll) {
    const QSize cell = layout_.cell;
    const Span rows = visible(scroll.y(), area.height(), cell.height(), model_->rowCount());
    const Span columns = visible(scroll.x(), area.width(), cell.width(), model_->columnCount());
    const bool any = rows.first < rows.end && columns.first < columns.end;
    painter.save();
    painter.setClipRect(area);
    if (vector_) {
        painter.fillRect(area, palette_.color(QPalette::Base));
        if (any) {
            paintCellRects(painter, area, scroll, rows, columns);
            if (layout_.showsLetters()) paintLetters(painter, area, scroll, rows, columns);
        }
    } else {
        // Whatever the cell image does not cover, such as the space after the last row or column,
        // gets the base colour, so no old pixels remain.
        QRegion blank(area);
        if (any) blank -= paintCellImage(painter, area, scroll, rows, columns);
        for (const QRect& rect : blank) painter.fillRect(rect, palette_.color(QPalette::Base));
    }
    painter.restore();
}

}  // namespace stelvane::widgets
