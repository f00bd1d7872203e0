// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Where the parts of an alignment frame go, in logical pixels: the names
// column at the left, the ruler on top, cells of one size, and the footer
// (consensus row and conservation bars) at the bottom.
//
//   AlignmentLayout layout;
//   layout.setZoom(layout.zoom() - 1);
//   QRect cells = layout.cellArea(viewport()->size());

#include <QRect>
#include <QSize>
#include <algorithm>
#include <iterator>

namespace stelvane::widgets {

struct AlignmentLayout {
    // Cell heights from an overview of one pixel a cell to large letters.
    static constexpr int kHeights[] = {1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 24, 28, 32};
    static constexpr int kDefaultZoom = 9;

    int zoom() const { return zoom_; }
    // Clamped to the levels there are.
    void setZoom(int level);
    static int levels() { return int(std::size(kHeights)); }

    QSize cell{12, 16};
    int namesWidth = 160;
    int rulerHeight = 20;
    int conservationHeight = 24;
    int labelHeight = 16;

    bool showsLetters() const { return cell.height() >= 8 && cell.width() >= 6; }
    // Tall enough for its label in the names column.
    int consensusHeight() const { return std::max(cell.height(), labelHeight); }
    int footerHeight() const { return consensusHeight() + conservationHeight + 6; }
    // Where the cells show in a frame of `size`.
    QRect cellArea(QSize size) const {
        return QRect(namesWidth, rulerHeight, std::max(0, size.width() - namesWidth),
                     std::max(0, size.height() - rulerHeight - footerHeight()));
    }
    // The frame that shows `columns` x `rows` cells whole.
    QSize frameFor(int columns, int rows) const {
        return QSize(namesWidth + columns * cell.width(),
                     rulerHeight + rows * cell.height() + footerHeight());
    }

private:
    int zoom_ = kDefaultZoom;
};

inline void AlignmentLayout::setZoom(int level) {
    zoom_ = std::clamp(level, 0, levels() - 1);
    const int height = kHeights[zoom_];
    // Letters want cells taller than wide; tiny cells stay square.
    cell = QSize(height >= 8 ? (height * 3 + 2) / 4 : height, height);
}

}  // namespace stelvane::widgets
