// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Cells drawn once per letter and colours into opaque tiles with the screen's
// pixels, so that a frame of thousands of cells is copying lines, not text
// layout or blending.
//
//   CellTiles tiles(QSize(12, 16), font, devicePixelRatioF());
//   const QImage& tile = tiles.tile('K', qRgb(120, 160, 255), qRgb(0, 0, 0));
//   // tile.width() x tile.height() == tiles.pixels()

#include <QFont>
#include <QImage>
#include <unordered_map>

namespace stelvane::widgets {

class CellTiles {
public:
    CellTiles() = default;
    CellTiles(QSize cell, const QFont& font, qreal devicePixelRatio);

    // The letter centred on its background, `pixels()` in size (Format_RGB32,
    // lines without padding); letter '\0' gives the background alone. The
    // reference stays valid while this cache lives.
    const QImage& tile(char letter, QRgb background, QRgb text);
    // A cell in the screen's pixels.
    QSize pixels() const { return pixels_; }
    qreal devicePixelRatio() const { return ratio_; }

private:
    QSize pixels_;
    QFont font_;
    qreal ratio_ = 1;
    std::unordered_map<quint64, QImage> tiles_;  // nodes stay put as it grows
};

}  // namespace stelvane::widgets
