// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/graphics.h"

#include "stelvane/common/errors.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QtMath>

namespace stelvane::widgets {

namespace {

QPixmap draw(const QString& fileName, const QSize& size, const ColorMap& colormap) {
    QSvgRenderer renderer(VectorPixmap::loadAndMap(fileName, colormap));
    const QSize logical = size.isValid() ? size : renderer.defaultSize();
    // As many pixels as the densest screen shows: at a ratio of 2 a 16 x 16
    // icon is drawn on 32 x 32 pixels instead of being scaled up blurred.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // In logical units: the painter scales them to the pixels.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(logical)));
    painter.end();
    return pixmap;
}

}  // namespace

QString recolor(const QString& source, const ColorMap& colormap) {
    for (const auto& [key, value] : colormap) {
        // An empty key would match everywhere without moving the scan on.
        if (key.isEmpty()) throw ValueError(QStringLiteral("A colour map key is empty"));
    }
    if (colormap.isEmpty()) return source;
    QString result;
    result.reserve(source.size());
    const QStringView text(source);
    qsizetype at = 0;
    while (at < text.size()) {
        const QStringView rest = text.mid(at);
        bool matched = false;
        for (const auto& [key, value] : colormap) {
            if (rest.startsWith(key)) {
                result += value;
                at += key.size();
                matched = true;
                break;
            }
        }
        if (!matched) result += text[at++];
    }
    return result;
}

QByteArray VectorPixmap::loadAndMap(const QString& fileName, const ColorMap& colormap) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Vector resource not found: ") + fileName);
    const QByteArray bytes = file.readAll();
    file.close();
    // Stateless, so that a truncated sequence at the end counts as an error; a
    // byte order mark is kept, as without a map the source passes unchanged.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decode(bytes);
    if (decode.hasError())
        throw ValueError(QStringLiteral("Vector resource is not UTF-8 text: ") + fileName);
    return recolor(text, colormap).toUtf8();
}

VectorPixmap::VectorPixmap(const QString& fileName, const QSize& size, const ColorMap& colormap)
    : QPixmap(draw(fileName, size, colormap)) {}

VectorIcon::VectorIcon(const QString& fileName, const ModeColorMap& colormap_modes) {
    for (const auto& [mode, colormap] : colormap_modes)
        addPixmap(VectorPixmap(fileName, QSize(), colormap), mode, QIcon::Off);
}

}  // namespace stelvane::widgets
