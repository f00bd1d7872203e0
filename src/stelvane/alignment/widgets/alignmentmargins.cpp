// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The frame's margins: names, ruler and footer (see alignmentpainter.h).
#include "stelvane/alignment/widgets/alignmentpainter.h"

#include "stelvane/common/widgets/directpixels.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace stelvane::widgets {

namespace {
// The smallest of 10, 20, 50, 100, 200, ... columns whose width fits a label.
int rulerStep(int cellWidth, int labelWidth) {
    // The loop has no upper limit and ends because cellWidth is positive. With cells 1 pixel wide
    // and a label of 38, steps 10 and 20 are too narrow and 50 is returned; with cells 12 wide, 10
    // columns already give 120 pixels.
    for (int step = 10;; step *= 10)
        for (int factor : {1, 2, 5})
            if (step * factor * cellWidth >= labelWidth) return step * factor;
}

// A consensus letter stands only where it has the support of most rows (gaps
// count, so a column of gaps with one letter has none); the more rows hold it,
// the stronger its colour, in four steps so that its tiles stay few.
constexpr float kConsensusSupport = 0.5F;

QRgb consensusColour(QRgb full, QRgb ground, float share) {
    // Maps the range from 0.5 to 1 onto the steps 0 to 3, rounding up. A share of exactly 0.5
    // gives strength 0.4, 0.6 gives 0.6, 0.8 gives 0.8, and anything above about 0.83 gives the
    // full colour.
    const float steps = std::ceil((share - kConsensusSupport) / (1 - kConsensusSupport) * 3);
    const float strength = 0.4F + 0.2F * std::clamp(steps, 0.0F, 3.0F);
    const auto mix = [strength](int from, int to) {
        // Adding 0.5 rounds to the nearest value, as the mix of two channels is never negative:
        // from 240 to 100 at strength 0.4 gives 184.
        return int(float(from) + float(to - from) * strength + 0.5F);
    };
    return qRgb(mix(qRed(ground), qRed(full)), mix(qGreen(ground), qGreen(full)),
                mix(qBlue(ground), qBlue(full)));
}
}  // namespace

// Uses the same vertical scroll and row height as the cells, so each name stays level with its
// row. Outside vector output the tiles draw the names they can, and the loop below draws the rest
// as text.
void AlignmentPainter::paintNames(QPainter& painter, QRect area, int scroll) {
    const QRect names(0, area.top(), layout_.namesWidth, area.height());
    painter.fillRect(names, palette_.color(QPalette::AlternateBase));
    painter.setPen(palette_.color(QPalette::Mid));
    painter.drawLine(names.topRight(), names.bottomRight());
    const int height = layout_.cell.height();
    // Rows this low get no names. The limit must match the one in setLayout, which builds no name
    // tiles below it.
    if (height < 6) return;
    const QFont font = namesFont();
    painter.setFont(font);
    painter.setPen(palette_.color(QPalette::Text));
    painter.save();
    // The clip leaves out the last pixel column, where the dividing line was just drawn, and keeps
    // half-visible rows from running into the ruler or the footer.
    painter.setClipRect(names.adjusted(0, 0, -1, 0));
    const QFontMetrics metrics(font);
    const Span rows = visible(scroll, area.height(), height, model_->rowCount());
    // Holds whole rows, so its top can lie above the area: with rows 20 high and a scroll of 50,
    // the first row is 2 and the block starts 10 pixels higher than the area.
    const QRect block(4, area.top() + rows.first * height - scroll, layout_.namesWidth - 8,
                      (rows.end - rows.first) * height);
    if (!vector_) paintNameTiles(painter, block, names.adjusted(0, 0, -1, 0), rows);
    for (int r = rows.first; r < rows.end; ++r) {
        // The same test as in paintNameTiles, the other way round, so no name is drawn twice or
        // left out. Vector output has no tiles and takes every name as text.
        if (!vector_ && TextTiles::draws(model_->nameBytes(r))) continue;
        const QRect line(4, area.top() + r * height - scroll, layout_.namesWidth - 8, height);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(model_->name(r), Qt::ElideRight, line.width()));
    }
    painter.restore();
}

QFont AlignmentPainter::namesFont() const {
    // Also gives the font of the name tiles in setLayout, so names drawn either way match in size.
    // Both callers first check for a cell height of at least 6, which keeps the cell's limit at 4
    // or more.
    QFont font = font_;
    font.setPixelSize(std::min(layout_.cell.height() - 2, QFontMetrics(font_).height() - 2));
    return font;
}

// The ASCII names from tiles, straight into the pixels under the painter
// where it has them; either way they look the same in every frame.
void AlignmentPainter::paintNameTiles(QPainter& painter, QRect block, QRect clip, Span rows) {
    const int height = nameTiles_.height();
    // The tiles are measured in device pixels, while the block is in the painter's own units.
    const int width = qRound(block.width() * tiles_.devicePixelRatio());
    const DirectPixels out(painter, block, QSize(width, (rows.end - rows.first) * height), clip);
    const QRect visible = out.visible();
    for (int r = rows.first; r < rows.end; ++r) {
        const QByteArrayView name = model_->nameBytes(r);
        if (!TextTiles::draws(name)) continue;
        const int top = (r - rows.first) * height;
        const int from = std::max(top, visible.top());
        const int to = std::min(top + height, visible.bottom() + 1);
        // Tested before the tile is fetched, so a row out of sight costs no drawing. Without
        // direct pixels the painter's clip does this work.
        if (out && from >= to) continue;
        const QImage& line = nameTiles_.line(name, width);
        if (!out) {
            const int y = block.top() + (r - rows.first) * layout_.cell.height();
            // The target is given in the painter's units, so the painter fits the device-pixel
            // image to it.
            painter.drawImage(QRect(block.left(), y, block.width(), layout_.cell.height()), line);
            continue;
        }
        // The target lines count from the top of the visible part, the source lines from the top
        // of this name's tile. The copy assumes four bytes a pixel on both sides.
        for (int y = from; y < to; ++y)
            std::memcpy(out.line(y - visible.top()),
                        line.constScanLine(y - top) + visible.left() * 4,
                        size_t(visible.width()) * sizeof(QRgb));
    }
}

void AlignmentPainter::paintRuler(QPainter& painter, QRect area, int scroll) {
    const QRect ruler(area.left(), 0, area.width(), layout_.rulerHeight);
    // Starts at the left edge of the frame, so the corner above the names is filled too.
    painter.fillRect(QRect(0, 0, area.right() + 1, ruler.height()),
                     palette_.color(QPalette::Window));
    painter.setPen(palette_.color(QPalette::Mid));
    painter.drawLine(0, ruler.bottom(), area.right(), ruler.bottom());
    painter.save();
    // Set after the base line, which runs the full width; from here on, labels cannot reach the
    // corner above the names.
    painter.setClipRect(ruler);
    painter.setFont(font_);
    const QFontMetrics metrics(font_);
    const int width = layout_.cell.width();
    // The column count is the longest number that can appear, so a step that fits it, with 8
    // pixels to spare, fits every label.
    const int step =
        rulerStep(width, metrics.horizontalAdvance(QString::number(model_->columnCount())) + 8);
    const Span columns = visible(scroll, area.width(), width, model_->columnCount());
    painter.setPen(palette_.color(QPalette::WindowText));
    // Labelled columns are numbered from 1; a label may start left of the frame.
    for (int number = (columns.first / step) * step + step; number - step <= columns.end;
         number += step) {
        // The loop runs up to one step past the columns in sight, so that a label centred beyond
        // the right edge can still show its left part; this stops it at the last column.
        if (number > model_->columnCount()) break;
        // Number 10 is the column with index 9: with cells 12 wide and no scroll, its tick stands
        // 9 * 12 + 6 = 114 pixels into the area.
        const int centre = area.left() + (number - 1) * width + width / 2 - scroll;
        painter.drawLine(centre, ruler.bottom() - 4, centre, ruler.bottom() - 1);
        painter.drawText(QRect(centre - 50, 0, 100, ruler.height() - 4), Qt::AlignCenter,
                         QString::number(number));
    }
    painter.restore();
}

// Draws the row titles first and then, for each column in sight, the consensus cell and the bar
// from the same statistics. It shares the horizontal scroll with the cells and the ruler, which
// keeps the columns in line.
void AlignmentPainter::paintFooter(QPainter& painter, QRect area, QSize size, int scroll) {
    const int top = area.bottom() + 1;
    const QRgb footerGround = palette_.color(QPalette::Window).rgb();
    painter.fillRect(QRect(0, top, size.width(), size.height() - top),
                     QColor::fromRgb(footerGround));
    painter.setPen(palette_.color(QPalette::Mid));
    painter.drawLine(0, top, size.width(), top);
    const QRect consensus(area.left(), top + 2, area.width(), layout_.consensusHeight());
    const QRect bars(area.left(), consensus.bottom() + 2, area.width(), layout_.conservationHeight);
    painter.setPen(palette_.color(QPalette::WindowText));
    painter.setFont(font_);
    painter.drawText(QRect(4, consensus.top(), layout_.namesWidth - 8, consensus.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Consensus"));
    painter.drawText(QRect(4, bars.top(), layout_.namesWidth - 8, bars.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Conservation"));
    painter.save();
    // The titles lie left of this clip and had to be drawn before it; columns cut at the left edge
    // must not paint over them.
    painter.setClipRect(QRect(area.left(), top, area.width(), size.height() - top));
    const ColumnStatistics& stats = model_->statistics();
    const int width = layout_.cell.width();
    const Span columns = visible(scroll, area.width(), width, model_->columnCount());
    const bool letters = layout_.showsLetters();
    painter.setFont(letterFont_);
    for (int c = columns.first; c < columns.end; ++c) {
        const int x = area.left() + c * width - scroll;
        const char residue = stats.consensus[c];
        const float share = stats.share[size_t(c)];
        const QRect cell(x, consensus.top(), width, consensus.height());
        // Without the rows behind it, no letter: the footer's own ground shows.
        const bool supported = !AlignmentModel::isGap(residue) && share >= kConsensusSupport;
        const QRgb ground =
            supported ? consensusColour(colours_.background(residue, c), footerGround, share)
                      : footerGround;
        if (supported) painter.fillRect(cell, QColor::fromRgb(ground));
        if (supported && letters && vector_) {
            painter.setPen(QColor::fromRgb(colours_.text(residue, c)));
            painter.drawText(cell, Qt::AlignCenter, QString(QLatin1Char(residue)));
        } else if (supported && letters) {
            const QImage& tile = tiles_.tile(residue, ground, colours_.text(residue, c));
            // The tile is as high as a grid cell, which can differ from the consensus row, so it
            // is centred: a row of 24 and a cell of 18 leave 3 pixels above.
            const int y = cell.top() + (cell.height() - layout_.cell.height()) / 2;
            painter.drawImage(QRect(QPoint(x, y), layout_.cell), tile);
        }
        // The bar shows the share even where no letter has enough support. A share of 0.75 in a
        // row 30 high gives 22.5, rounded to 23 pixels.
        const int height = int(stats.share[size_t(c)] * float(bars.height()) + 0.5F);
        // Bars grow up from the bottom line. Cells wider than 3 pixels leave a gap of one between
        // bars; narrower ones use their whole width, as a gap would take too much of it.
        painter.fillRect(
            QRect(x, bars.bottom() + 1 - height, std::max(1, width - (width > 3)), height),
            QColor::fromRgb(colours_.bars()));
    }
    painter.restore();
}

}  // namespace stelvane::widgets
