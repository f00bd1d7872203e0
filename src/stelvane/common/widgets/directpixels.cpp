// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/directpixels.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace stelvane::widgets {

namespace {
bool whole(qreal value) {
    return std::abs(value - std::round(value)) < 1e-6;
}
}  // namespace

DirectPixels::DirectPixels(QPainter& painter, QRect block, QSize pixels, QRect clip) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    // bits() of a shared image would detach it away from the painter's buffer.
    if (!image->isDetached()) return;
    const auto format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return;
    if (painter.opacity() < 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m11() != t.m22()) return;
    const QRectF mapped = t.mapRect(QRectF(block));
    if (!whole(mapped.x()) || !whole(mapped.y()) || !whole(mapped.width()) ||
        !whole(mapped.height()) || qRound(mapped.width()) != pixels.width() ||
        qRound(mapped.height()) != pixels.height())
        return;
    // What the painter may touch: its own clip, the system's (the widget's
    // visible and dirty part) and the image. Complex clips get the slow path.
    QRect allowed = t.mapRect(QRectF(clip)).toAlignedRect() & image->rect();
    if (painter.hasClipping()) {
        const QRegion own = painter.clipRegion();
        if (own.rectCount() > 1) return;
        allowed &= t.mapRect(QRectF(own.boundingRect())).toAlignedRect();
    }
    const QRegion system = engine->systemClip();
    if (system.rectCount() > 1) return;
    if (!system.isEmpty()) allowed &= system.boundingRect();
    const QRect device(qRound(mapped.x()), qRound(mapped.y()), pixels.width(), pixels.height());
    const QRect writable = device & allowed;
    image_ = image;
    bits_ = image->bits();
    stride_ = image->bytesPerLine();
    origin_ = writable.topLeft();
    visible_ = writable.translated(-device.topLeft());
}

}  // namespace stelvane::widgets
