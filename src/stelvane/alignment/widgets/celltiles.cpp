// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/widgets/celltiles.h"

#include <QPainter>

namespace stelvane::widgets {

// Rounded to whole pixels and at least 1 each way, so a tile is never a null image: a cell 13 wide
// at a ratio of 1.25 is 16 pixels.
CellTiles::CellTiles(QSize cell, const QFont& font, qreal devicePixelRatio)
    : pixels_(std::max(1, qRound(cell.width() * devicePixelRatio)),
              std::max(1, qRound(cell.height() * devicePixelRatio))),
      font_(font),
      ratio_(devicePixelRatio) {}

const QImage& CellTiles::tile(char letter, QRgb background, QRgb text) {
    // Background in bits 32 to 55, text in 8 to 31, letter in 0 to 7; alpha is left out. The
    // unsigned cast keeps a negative char from spreading its sign over the colours.
    const quint64 key = (quint64(background & 0xffffff) << 32) | (quint64(text & 0xffffff) << 8) |
                        static_cast<unsigned char>(letter);
    auto found = tiles_.find(key);
    if (found != tiles_.end()) return found->second;
    QImage image(pixels_, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio_);
    image.fill(background);
    if (letter == '\0') return tiles_.emplace(key, std::move(image)).first->second;
    QPainter painter(&image);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(text));
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(pixels_) / ratio_), Qt::AlignCenter,
                     QString(QLatin1Char(letter)));
    // The painter must let go of the image before it is moved into the cache.
    painter.end();
    return tiles_.emplace(key, std::move(image)).first->second;
}

}  // namespace stelvane::widgets
