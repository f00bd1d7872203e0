// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The frame's cells: tiles copied into one image on screens, rectangles and
// text in vector files (see alignmentpainter.h).
#include "stelvane/alignment/widgets/alignmentpainter.h"

#include "stelvane/common/widgets/directpixels.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace stelvane::widgets {

namespace {

// A line of tiles; fixed widths let the compiler copy a cell in a move or two,
// which is what the overview's hundreds of thousands of tiny cells need.
template <int W>
void composeFixed(QRgb* line, const QRgb* const* tiles, int count, int y) {
    for (int i = 0; i < count; ++i, line += W) std::copy_n(tiles[i] + y * W, W, line);
}

void compose(QRgb* line, const QRgb* const* tiles, int count, int y, int width) {
    switch (width) {
        case 1:
            return composeFixed<1>(line, tiles, count, y);
        case 2:
            return composeFixed<2>(line, tiles, count, y);
        case 3:
            return composeFixed<3>(line, tiles, count, y);
        case 4:
            return composeFixed<4>(line, tiles, count, y);
        case 6:
            return composeFixed<6>(line, tiles, count, y);
        case 8:
            return composeFixed<8>(line, tiles, count, y);
        default:
            for (int i = 0; i < count; ++i, line += width)
                std::memcpy(line, tiles[i] + y * width, size_t(width) * sizeof(QRgb));
    }
}

}  // namespace

// The visible cells as the screen's pixels: written straight into the image
// under the painter when it has one, else into a frame drawn unscaled.
QRect AlignmentPainter::paintCellImage(QPainter& painter, QRect area, QPoint scroll, Span rows,
                                       Span columns) {
    const QSize pixels = tiles_.pixels();
    const QSize size((columns.end - columns.first) * pixels.width(),
                     (rows.end - rows.first) * pixels.height());
    const QSize cell = layout_.cell;
    const QRect target(area.x() + columns.first * cell.width() - scroll.x(),
                       area.y() + rows.first * cell.height() - scroll.y(),
                       (columns.end - columns.first) * cell.width(),
                       (rows.end - rows.first) * cell.height());
    if (const DirectPixels direct(painter, target, size, area); direct) {
        if (!direct.visible().isEmpty())
            fillCells(reinterpret_cast<uchar*>(direct.line(0)), direct.stride(), direct.visible(),
                      rows, columns);
        return target;
    }
    if (frame_.width() < size.width() || frame_.height() < size.height())
        frame_ = QImage(size.expandedTo(frame_.size()), QImage::Format_RGB32);
    fillCells(frame_.bits(), frame_.bytesPerLine(), QRect(QPoint(0, 0), size), rows, columns);
    frame_.setDevicePixelRatio(tiles_.devicePixelRatio());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, frame_, QRect(QPoint(0, 0), size));
    return target;
}

// Line by line of the block's pixels: each line is put together from the
// tiles in a scratch line that stays in the cache, then copied out once. A row
// without letters has one line, copied down.
void AlignmentPainter::fillCells(uchar* out, qsizetype stride, QRect visible, Span rows,
                                 Span columns) {
    const QSize pixels = tiles_.pixels();
    const int count = columns.end - columns.first;
    line_.resize(size_t(count) * size_t(pixels.width()));
    rowTiles_.resize(size_t(count));
    const bool letters = layout_.showsLetters();
    int composed = -1;
    bool plain = false;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const int row = rows.first + y / pixels.height();
        if (!letters && row != composed) {
            colourRow(row, columns);
            plain = true;
        } else if (row != composed || !plain) {
            if (row != composed) plain = tileRow(row, columns);
            compose(line_.data(), rowTiles_.data(), count, y % pixels.height(), pixels.width());
        }
        composed = row;
        std::memcpy(out + qsizetype(y - visible.top()) * stride, line_.data() + visible.left(),
                    size_t(visible.width()) * sizeof(QRgb));
    }
}

// Cells too small for letters are their colour alone: no tiles to look up.
void AlignmentPainter::colourRow(int row, Span columns) {
    const int count = columns.end - columns.first;
    index_.resize(size_t(count));
    colours_.indices(model_->row(row).data(), columns.first, columns.end, index_.data());
    QRgb* line = line_.data();
    const int width = tiles_.pixels().width();
    if (width == 1) {
        for (int i = 0; i < count; ++i) line[i] = colours_.backgroundAt(index_[size_t(i)]);
        return;
    }
    for (int i = 0; i < count; ++i, line += width)
        std::fill_n(line, width, colours_.backgroundAt(index_[size_t(i)]));
}

// The tile of every visible cell of `row`, letters shown; whether the row has
// no letter at all (only gaps).
bool AlignmentPainter::tileRow(int row, Span columns) {
    const char* cells = model_->row(row).data();
    const int count = columns.end - columns.first;
    index_.resize(size_t(count));
    colours_.indices(cells, columns.first, columns.end, index_.data());
    const QRgb** tileOf = tileOf_.data();
    const QRgb** out = rowTiles_.data();
    for (int i = 0; i < count; ++i) {
        const int index = index_[size_t(i)];
        if (!tileOf[index]) {
            const char cell = char(index & 0xff);
            tileOf[index] = reinterpret_cast<const QRgb*>(
                tiles_
                    .tile(AlignmentModel::isGap(cell) ? '\0' : cell, colours_.backgroundAt(index),
                          colours_.textAt(index))
                    .constBits());
        }
        out[i] = tileOf[index];
    }
    return std::all_of(cells + columns.first, cells + columns.end,
                       [](char cell) { return AlignmentModel::isGap(cell); });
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
