// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/texttiles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace stelvane::widgets {

namespace {
constexpr int kEllipsis = 95;
constexpr char16_t kEllipsisChar = 0x2026;

// Sixteen bytes at a time: at -O2 the compiler leaves a byte loop as it is.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

void inkOver(uchar* out, const uchar* in, int bytes, bool darker) {
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Bytes16 a, b;
        std::memcpy(&a, out + i, 16);
        std::memcpy(&b, in + i, 16);
        const Bytes16 ink = darker ? (a < b ? a : b) : (a > b ? a : b);
        std::memcpy(out + i, &ink, 16);
    }
    for (; i < bytes; ++i) out[i] = darker ? std::min(out[i], in[i]) : std::max(out[i], in[i]);
}
}  // namespace

TextTiles::TextTiles(const QFont& font, qreal devicePixelRatio, QRgb background, QRgb text,
                     int lineHeight)
    : font_(font),
      ratio_(devicePixelRatio),
      background_(background | 0xff000000),
      text_(text | 0xff000000),
      height_(std::max(1, qRound(lineHeight * devicePixelRatio))),
      darker_(qGray(text) <= qGray(background)) {
    const QFontMetricsF metrics(font_);
    baseline_ = (lineHeight - metrics.height()) / 2 + metrics.ascent();
}

bool TextTiles::draws(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

const TextTiles::Glyph& TextTiles::glyph(int index) {
    Glyph& glyph = glyphs_[size_t(index)];
    if (!glyph.image.isNull()) return glyph;
    const QString character = index == kEllipsis ? QString(QChar(kEllipsisChar))
                                                 : QString(QLatin1Char(char(' ' + index)));
    const QFontMetricsF metrics(font_);
    glyph.advance = metrics.horizontalAdvance(character) * ratio_;
    // The ink may reach past the advance on either side (italics, 'f', 'j').
    const QRectF ink = metrics.boundingRect(character);
    glyph.left = int(std::floor(std::min(0.0, ink.left()) * ratio_)) - 1;
    const int right = int(std::ceil(std::max(glyph.advance, ink.right() * ratio_))) + 1;
    glyph.image = QImage(right - glyph.left, height_, QImage::Format_RGB32);
    glyph.image.fill(background_);
    glyph.image.setDevicePixelRatio(ratio_);
    QPainter painter(&glyph.image);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(text_));
    painter.drawText(QPointF(-glyph.left / ratio_, baseline_), character);
    painter.end();
    // Only the lines with ink are put: most of a line's height is background.
    const auto blank = [&](int y) {
        const auto* line = reinterpret_cast<const QRgb*>(glyph.image.constScanLine(y));
        return std::all_of(line, line + glyph.image.width(),
                           [&](QRgb pixel) { return pixel == background_; });
    };
    glyph.top = 0;
    while (glyph.top < height_ && blank(glyph.top)) ++glyph.top;
    glyph.bottom = height_;
    while (glyph.bottom > glyph.top && blank(glyph.bottom - 1)) --glyph.bottom;
    return glyph;
}

// Ink over ink keeps the darker (or, for light text, the lighter) of the two,
// so that neighbours whose ink overlaps do not cut each other off.
void TextTiles::put(const Glyph& glyph, int x, int width) {
    const int from = std::max(0, -(x + glyph.left));
    const int to = std::min(glyph.image.width(), width - (x + glyph.left));
    for (int y = glyph.top; y < glyph.bottom; ++y) {
        const uchar* in = glyph.image.constScanLine(y) + from * 4;
        uchar* out = line_.scanLine(y) + (x + glyph.left + from) * 4;
        inkOver(out, in, (to - from) * 4, darker_);
    }
}

const QImage& TextTiles::line(QByteArrayView text, int width) {
    if (line_.width() != width || line_.height() != height_)
        line_ = QImage(std::max(1, width), height_, QImage::Format_RGB32);
    line_.fill(background_);
    qreal total = 0;
    for (char c : text) total += glyph(c - ' ').advance;
    // As QFontMetrics::elidedText cuts: as many characters as fit before the ellipsis.
    qsizetype shown = text.size();
    if (total > width) {
        qreal room = width - glyph(kEllipsis).advance;
        shown = 0;
        while (shown < text.size() && (room -= glyph(text[shown] - ' ').advance) >= 0) ++shown;
    }
    qreal pen = 0;
    for (qsizetype i = 0; i < shown; ++i) {
        const Glyph& g = glyph(text[i] - ' ');
        put(g, qRound(pen), width);
        pen += g.advance;
    }
    if (shown < text.size()) put(glyph(kEllipsis), qRound(pen), width);
    return line_;
}

}  // namespace stelvane::widgets
