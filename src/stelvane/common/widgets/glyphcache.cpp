// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/glyphcache.h"

#include <QPainter>

namespace stelvane::widgets {

// Starts empty; glyph() draws a letter on its first request and afterwards returns the stored
// pixmap. Entries are not evicted, and a returned reference holds only until a later insertion.
GlyphCache::GlyphCache(QSize cell, const QFont& font, qreal devicePixelRatio)
    : cell_(cell), font_(font), ratio_(devicePixelRatio) {}

const QPixmap& GlyphCache::glyph(char letter, QRgb colour) {
    // Colour above, letter in the low 8 bits; without the cast a negative char would extend its
    // sign over the colour.
    const quint64 key = (quint64(colour) << 8) | static_cast<unsigned char>(letter);
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return *found;
    QPixmap pixmap(cell_ * ratio_);
    pixmap.setDevicePixelRatio(ratio_);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(colour));
    painter.drawText(QRect(QPoint(0, 0), cell_), Qt::AlignCenter, QString(QLatin1Char(letter)));
    painter.end();
    return *glyphs_.insert(key, pixmap);
}

}  // namespace stelvane::widgets
