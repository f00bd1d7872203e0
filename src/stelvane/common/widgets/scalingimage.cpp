// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/scalingimage.h"

#include <QEvent>
#include <cmath>

ScalingImage::ScalingImage(const QPixmap& logo, QWidget* parent) : QLabel(parent) {
    setScaledContents(false);
    if (!logo.isNull()) setLogo(logo);
}

void ScalingImage::setLogo(const QPixmap& logo) {
    _logo = logo;
    // A logo without height (an image that failed to load) has no ratio.
    _ratio = logo.height() > 0 ? double(logo.width()) / logo.height() : 0.0;
    if (logo.isNull()) clear();  // no stale copy of an earlier logo
    rescale();
}

QSize ScalingImage::sizeHint() const {
    if (!_polished || _ratio == 0) return QSize(1, 1);
    const int h = height();
    return QSize(int(std::lround(h * _ratio)), h);
}

void ScalingImage::rescale() {
    if (_logo.isNull()) return;
    // Scaled to the screen's pixels, not the logical ones: at 2x a logical-size
    // copy would be blown up again, and soft.
    const qreal dpr = devicePixelRatioF();
    const int h = int(std::lround(height() * dpr));
    const int w = int(std::lround(h * _ratio));
    QPixmap shown = _logo.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(dpr);
    setPixmap(shown);
}

void ScalingImage::resizeEvent(QResizeEvent* event) {
    rescale();
    QLabel::resizeEvent(event);
}

bool ScalingImage::event(QEvent* event) {
    if (event->type() == QEvent::PolishRequest) {
        _polished = true;
        updateGeometry();
    }
    return QLabel::event(event);
}
