// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Lines of plain ASCII text put together from one image per character, on a
// background of one colour. A margin that redraws dozens of names in every
// frame spends more on laying out and rasterising them through QPainter than
// on all of the frame's cells; copying glyphs it has drawn once costs little.
// Kerning is not applied; text of other characters is the caller's to paint.
//
//   TextTiles names(font, devicePixelRatioF(), background, text, 16);
//   if (TextTiles::draws(name)) {
//       const QImage& line = names.line(name, 300);  // 300 x names.height() pixels
//       ...copy `line` into the frame...
//   }

#include <QByteArrayView>
#include <QFont>
#include <QImage>
#include <array>

namespace stelvane::widgets {

class TextTiles {
public:
    TextTiles() = default;
    // `lineHeight` in logical pixels; text is centred in it as
    // QPainter::drawText with Qt::AlignVCenter centres it.
    TextTiles(const QFont& font, qreal devicePixelRatio, QRgb background, QRgb text,
              int lineHeight);

    // Whether every character of `text` is printable ASCII.
    static bool draws(QByteArrayView text);
    // `text` from the line's left edge, cut with an ellipsis where it would
    // pass `width` pixels: an image of width x height() (Format_RGB32), valid
    // until the next call.
    const QImage& line(QByteArrayView text, int width);
    // In the screen's pixels.
    int height() const { return height_; }

private:
    struct Glyph {
        QImage image;  // the character on the background, its ink whole
        int left = 0;  // where the image starts, from the pen
        qreal advance = 0;
        int top = 0, bottom = 0;  // the lines [top, bottom) that have ink
    };
    const Glyph& glyph(int index);  // 0-94: ' ' to '~'; 95: the ellipsis
    void put(const Glyph& glyph, int x, int width);

    QFont font_;
    qreal ratio_ = 1;
    QRgb background_ = 0, text_ = 0;
    int height_ = 0;
    qreal baseline_ = 0;  // logical pixels from the top
    bool darker_ = true;  // text darker than the background: ink is the minimum
    std::array<Glyph, 96> glyphs_;
    QImage line_;
};

}  // namespace stelvane::widgets
