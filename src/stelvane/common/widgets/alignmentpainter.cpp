// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/alignmentpainter.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

namespace stelvane::widgets {

namespace {
// Paints an alignment in layers: background, cells, names, ruler and footer, placed around one
// cell area that the layout works out from the size. setModel() and setLayout() only store what
// paint() reads later; neither draws nor asks for a repaint. Pixel scroll offsets become half-open
// spans of rows and columns, so the cell work grows with what is visible, not with the alignment.
// A painter on an SVG engine gets rectangles and text, others a small scaled image and cached
// glyphs.
bool isVector(const QPainter& painter) {
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::SVG;
}
}  // namespace

void AlignmentPainter::setModel(std::shared_ptr<const AlignmentModel> model,
                                AlignmentColours colours) {
    model_ = std::move(model);
    colours_ = std::move(colours);
}

void AlignmentPainter::setLayout(const AlignmentLayout& layout, const QFont& font,
                                 const QPalette& palette, qreal devicePixelRatio) {
    layout_ = layout;
    font_ = font;
    palette_ = palette;
    letterFont_ = font;
    // Letters take three quarters of the cell height but at least 6 pixels: a height of 16 gives
    // 12, while a height of 4 would give 3 and is raised to 6.
    letterFont_.setPixelSize(std::max(6, layout.cell.height() * 3 / 4));
    // A new cache, because its keys hold only letter and colour: glyphs drawn for the old cell
    // size, font or pixel ratio would otherwise be found again.
    glyphs_ = GlyphCache(layout.cell, letterFont_, devicePixelRatio);
}

// Half-open span of the cells that touch the view: the first is rounded down and the end up, so
// that partly shown cells count. Scroll 25, extent 100 and cell 12 give 25 / 12 = 2 and 136 / 12 =
// 11, so cells 2 to 10. Scrolled past the last cell, both ends become `count` and the span is
// empty. `cell` must not be 0.
AlignmentPainter::Span AlignmentPainter::visible(int scroll, int extent, int cell,
                                                 int count) const {
    const int first = std::min(count, scroll / cell);
    return {first, std::min(count, (scroll + extent + cell - 1) / cell)};
}

void AlignmentPainter::paint(QPainter& painter, QSize size, QPoint scroll) {
    painter.fillRect(QRect(QPoint(0, 0), size), palette_.color(QPalette::Base));
    if (!model_ || !model_->isAligned()) return;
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
    if (rows.first >= rows.end || columns.first >= columns.end) return;
    painter.save();
    // Partly shown cells at the edges reach beyond the area; the clip keeps them off what lies
    // around it.
    painter.setClipRect(area);
    const bool vector = isVector(painter);
    if (vector)
        paintCellRects(painter, area, scroll, rows, columns);
    else
        paintCellImage(painter, area, scroll, rows, columns);
    if (layout_.showsLetters()) paintLetters(painter, area, scroll, rows, columns, vector);
    painter.restore();
}

// One pixel a cell, scaled up without smoothing: sharp edges on every screen.
void AlignmentPainter::paintCellImage(QPainter& painter, QRect area, QPoint scroll, Span rows,
                                      Span columns) {
    QImage image(columns.end - columns.first, rows.end - rows.first, QImage::Format_RGB32);
    for (int r = rows.first; r < rows.end; ++r) {
        const char* cells = model_->row(r).data();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r - rows.first));
        for (int c = columns.first; c < columns.end; ++c)
            line[c - columns.first] = colours_.background(cells[c], c);
    }
    const QSize cell = layout_.cell;
    // The image starts at a whole cell, so its corner may lie outside the area: at scroll 25 with
    // cells 12 wide, column 2 starts 24 - 25 = -1 pixels from the edge.
    const QRect target(area.x() + columns.first * cell.width() - scroll.x(),
                       area.y() + rows.first * cell.height() - scroll.y(),
                       image.width() * cell.width(), image.height() * cell.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image);
}

// Runs of one colour as one rectangle each, to keep vector files small.
void AlignmentPainter::paintCellRects(QPainter& painter, QRect area, QPoint scroll, Span rows,
                                      Span columns) {
    const QSize cell = layout_.cell;
    for (int r = rows.first; r < rows.end; ++r) {
        const char* cells = model_->row(r).data();
        const int y = area.y() + r * cell.height() - scroll.y();
        for (int c = columns.first; c < columns.end;) {
            const QRgb colour = colours_.background(cells[c], c);
            // The colour can depend on the column too, so each neighbour is asked with its own
            // index.
            int end = c + 1;
            while (end < columns.end && colours_.background(cells[end], end) == colour) ++end;
            if (colour != colours_.plain())
                painter.fillRect(QRect(area.x() + c * cell.width() - scroll.x(), y,
                                       (end - c) * cell.width(), cell.height()),
                                 QColor::fromRgb(colour));
            c = end;
        }
    }
}

void AlignmentPainter::paintLetters(QPainter& painter, QRect area, QPoint scroll, Span rows,
                                    Span columns, bool vector) {
    const QSize cell = layout_.cell;
    painter.setFont(letterFont_);
    for (int r = rows.first; r < rows.end; ++r) {
        const char* cells = model_->row(r).data();
        const int y = area.y() + r * cell.height() - scroll.y();
        for (int c = columns.first; c < columns.end; ++c) {
            if (AlignmentModel::isGap(cells[c])) continue;
            const QPoint at(area.x() + c * cell.width() - scroll.x(), y);
            const QRgb colour = colours_.text(cells[c], c);
            if (!vector) {
                // The glyph is a reference into the cache that a later insertion may invalidate,
                // so it is drawn at once and not kept.
                painter.drawPixmap(at, glyphs_.glyph(cells[c], colour));
                continue;
            }
            painter.setPen(QColor::fromRgb(colour));
            painter.drawText(QRect(at, cell), Qt::AlignCenter, QString(QLatin1Char(cells[c])));
        }
    }
}

}  // namespace stelvane::widgets
