// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The frame's cells: tiles copied into one image on screens, rectangles and
// text in vector files (see alignmentpainter.h).
#include "stelvane/common/widgets/alignmentpainter.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace stelvane::widgets {

// The visible cells in one image of the screen's pixels, drawn unscaled.
QRect AlignmentPainter::paintCellImage(QPainter& painter, QRect area, QPoint scroll, Span rows,
                                       Span columns) {
    const QSize pixels = tiles_.pixels();
    const QSize size((columns.end - columns.first) * pixels.width(),
                     (rows.end - rows.first) * pixels.height());
    if (frame_.width() < size.width() || frame_.height() < size.height())
        frame_ = QImage(size.expandedTo(frame_.size()), QImage::Format_RGB32);
    rowTiles_.resize(size_t(columns.end - columns.first));
    for (int r = rows.first; r < rows.end; ++r)
        fillFrameRow(r, columns, (r - rows.first) * pixels.height());
    frame_.setDevicePixelRatio(tiles_.devicePixelRatio());
    const QSize cell = layout_.cell;
    const QRect target(area.x() + columns.first * cell.width() - scroll.x(),
                       area.y() + rows.first * cell.height() - scroll.y(),
                       (columns.end - columns.first) * cell.width(),
                       (rows.end - rows.first) * cell.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, frame_, QRect(QPoint(0, 0), size));
    return target;
}

// A row of cells a line of pixels at a time: a tile where a letter shows, the
// cell's colour elsewhere; a row without letters is one line copied down.
void AlignmentPainter::fillFrameRow(int row, Span columns, int top) {
    const char* cells = model_->row(row).data();
    const bool letters = layout_.showsLetters();
    bool anyTile = false;
    for (int c = columns.first; c < columns.end; ++c) {
        const QImage* tile = nullptr;
        if (letters && !AlignmentModel::isGap(cells[c])) {
            tile = &tiles_.tile(cells[c], colours_.background(cells[c], c),
                                colours_.text(cells[c], c));
            anyTile = true;
        }
        rowTiles_[size_t(c - columns.first)] = tile;
    }
    const int width = tiles_.pixels().width();
    const size_t lineBytes = size_t(columns.end - columns.first) * size_t(width) * sizeof(QRgb);
    for (int y = 0; y < tiles_.pixels().height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame_.scanLine(top + y));
        if (y > 0 && !anyTile) {
            std::memcpy(line, frame_.constScanLine(top), lineBytes);
            continue;
        }
        for (int c = columns.first; c < columns.end; ++c, line += width) {
            if (const QImage* tile = rowTiles_[size_t(c - columns.first)])
                std::memcpy(line, tile->constScanLine(y), size_t(width) * sizeof(QRgb));
            else
                std::fill_n(line, width, colours_.background(cells[c], c));
        }
    }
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

// Letters as text, so that a vector file keeps them editable.
void AlignmentPainter::paintLetters(QPainter& painter, QRect area, QPoint scroll, Span rows,
                                    Span columns) {
    const QSize cell = layout_.cell;
    painter.setFont(letterFont_);
    for (int r = rows.first; r < rows.end; ++r) {
        const char* cells = model_->row(r).data();
        const int y = area.y() + r * cell.height() - scroll.y();
        for (int c = columns.first; c < columns.end; ++c) {
            if (AlignmentModel::isGap(cells[c])) continue;
            const QPoint at(area.x() + c * cell.width() - scroll.x(), y);
            painter.setPen(QColor::fromRgb(colours_.text(cells[c], c)));
            painter.drawText(QRect(at, cell), Qt::AlignCenter, QString(QLatin1Char(cells[c])));
        }
    }
}

}  // namespace stelvane::widgets
