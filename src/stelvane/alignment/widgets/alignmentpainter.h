// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Draws one frame of an alignment: the names frozen at the left, the ruler on
// top, the cells, and under them the consensus row and the conservation bars.
// Only cells inside the frame are visited, so a frame costs the same for ten
// rows as for a million. The view paints with it, and so does export.
//
//   AlignmentPainter frame;
//   frame.setModel(model, AlignmentColours(AlignmentScheme::Residues, *model, palette));
//   frame.setLayout(layout, font, palette, devicePixelRatioF());
//   QPainter painter(viewport());
//   frame.paint(painter, viewport()->size(), {horizontalScroll, verticalScroll});

#include "stelvane/alignment/alignmentmodel.h"
#include "stelvane/alignment/widgets/alignmentcolours.h"
#include "stelvane/alignment/widgets/alignmentlayout.h"
#include "stelvane/alignment/widgets/celltiles.h"
#include "stelvane/common/widgets/texttiles.h"

#include <QFont>
#include <QImage>
#include <QPalette>

class QPainter;

namespace stelvane::widgets {

class AlignmentPainter {
public:
    void setModel(std::shared_ptr<const AlignmentModel> model, AlignmentColours colours);
    void setLayout(const AlignmentLayout& layout, const QFont& font, const QPalette& palette,
                   qreal devicePixelRatio);
    const AlignmentLayout& layout() const { return layout_; }
    const AlignmentColours& colours() const { return colours_; }
    qreal devicePixelRatio() const { return tiles_.devicePixelRatio(); }

    // A frame of `size` whose cell area starts at pixel `scroll` of the whole
    // grid of cells. Vector output (SVG) gets rectangles and text, not images.
    void paint(QPainter& painter, QSize size, QPoint scroll);

private:
    struct Span {
        int first = 0, end = 0;  // cells [first, end)
    };
    Span visible(int scroll, int extent, int cell, int count) const;
    void paintCells(QPainter& painter, QRect area, QPoint scroll);
    // alignmentcells.cpp
    QRect paintCellImage(QPainter& painter, QRect area, QPoint scroll, Span rows, Span columns);
    void fillCells(uchar* out, qsizetype stride, QRect visible, Span rows, Span columns);
    bool tileRow(int row, Span columns);
    void colourRow(int row, Span columns);
    void paintCellRects(QPainter& painter, QRect area, QPoint scroll, Span rows, Span columns);
    void paintLetters(QPainter& painter, QRect area, QPoint scroll, Span rows, Span columns);
    // alignmentmargins.cpp
    void paintNames(QPainter& painter, QRect area, int scroll);
    QFont namesFont() const;
    void paintNameTiles(QPainter& painter, QRect block, QRect clip, Span rows);
    void paintRuler(QPainter& painter, QRect area, int scroll);
    void paintFooter(QPainter& painter, QRect area, QSize size, int scroll);

    std::shared_ptr<const AlignmentModel> model_;
    AlignmentColours colours_;
    AlignmentLayout layout_;
    QFont font_, letterFont_;
    QPalette palette_;
    CellTiles tiles_;
    TextTiles nameTiles_;
    bool vector_ = false;  // this frame goes to a vector file
    // Reused between frames: fresh memory for every frame costs more than painting it.
    QImage frame_;
    std::vector<QRgb> line_;
    std::vector<const QRgb*> rowTiles_;
    std::vector<int> index_;
    // The tile of each colour entry, once drawn; cleared with the tiles or colours.
    std::vector<const QRgb*> tileOf_;
};

}  // namespace stelvane::widgets
