// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The pixels under a painter, where a frame may be written straight into
// them: on screens the widget paints into an image of the window, and writing
// there saves drawing a frame of millions of pixels a second time. Only for
// opaque 32-bit images under a plain scale; anything else (vector files,
// rotations, fractional pixel edges) gets nothing, and the caller paints.
//
//   const DirectPixels out(painter, block, blockPixels, clip);
//   if (!out) return paintTheUsualWay(painter);
//   for (int y = 0; y < out.visible().height(); ++y)
//       std::memcpy(out.line(y), blockLine(out.visible().top() + y) + out.visible().left(),
//                   out.visible().width() * sizeof(QRgb));

#include <QImage>
#include <QRect>

class QPainter;

namespace stelvane::widgets {

class DirectPixels {
public:
    // `block` is a logical rectangle that `pixels` device pixels fill exactly;
    // only what lies inside `clip` (logical) and the painter's own clip is given.
    DirectPixels(QPainter& painter, QRect block, QSize pixels, QRect clip);

    explicit operator bool() const { return image_ != nullptr; }
    // The part of the block that may be written, in the block's own pixels.
    QRect visible() const { return visible_; }
    // The first pixel of line `y` of visible(); visible().width() pixels follow.
    QRgb* line(int y) const {
        return reinterpret_cast<QRgb*>(bits_ + (origin_.y() + y) * stride_) + origin_.x();
    }
    // Bytes from one line to the next.
    qsizetype stride() const { return stride_; }

private:
    QImage* image_ = nullptr;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    QRect visible_;
    QPoint origin_;  // visible().topLeft() in the image
};

}  // namespace stelvane::widgets
