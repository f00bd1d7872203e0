// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Letters drawn once per colour and cell size into pixmaps with the screen's
// pixels, so that painting thousands of cells is blitting, not text layout.
//
//   GlyphCache glyphs(QSize(12, 16), font, devicePixelRatioF());
//   painter.drawPixmap(cellTopLeft, glyphs.glyph('K', qRgb(0, 0, 0)));

#include <QFont>
#include <QHash>
#include <QPixmap>

namespace stelvane::widgets {

class GlyphCache {
public:
    GlyphCache() = default;
    GlyphCache(QSize cell, const QFont& font, qreal devicePixelRatio);

    // The letter centred in a transparent cell.
    const QPixmap& glyph(char letter, QRgb colour);
    QSize cell() const { return cell_; }
    qreal devicePixelRatio() const { return ratio_; }

private:
    QSize cell_;
    QFont font_;
    qreal ratio_ = 1;
    QHash<quint64, QPixmap> glyphs_;
};

}  // namespace stelvane::widgets
