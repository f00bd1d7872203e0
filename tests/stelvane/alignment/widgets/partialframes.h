// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Frames of the alignment view painted in part, at any device pixel ratio: the
// view writes pixels straight into what it paints on, so a part must touch
// nothing outside what it was asked to paint, and equal the whole frame inside.

#include <gtest/gtest.h>
#include <QImage>
#include <QRegion>
#include <QTransform>
#include <QWidget>

namespace testing_support {

// An alignment of `rows` rows, wider and taller than a view, with names both
// plain and not (é), so that both ways of drawing a name show.
inline QByteArray wideAlignment(int rows) {
    QByteArray fasta;
    const QByteArray residues = "ACDEFGHIKLMNPQRSTVWY-";
    for (int r = 0; r < rows; ++r) {
        fasta += r % 7 == 3 ? ">s\xc3\xa9q " + QByteArray::number(r) + '\n'
                            : ">sp|P" + QByteArray::number(10000 + r) + "|name_" +
                                  QByteArray(r % 40, 'w') + '\n';
        for (int c = 0; c < 300; ++c) fasta += residues[(r * 7 + c * 3 + c / 5) % residues.size()];
        fasta += '\n';
    }
    return fasta;
}

inline void expectPartsMatchTheWholeFrame(QWidget* viewport) {
    const qreal ratio = viewport->devicePixelRatioF();
    const auto canvas = [&](QSize size) {
        QImage image(size * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        return image;
    };
    QImage whole = canvas(viewport->size());
    viewport->render(&whole);
    const QRgb unpainted = QColor(Qt::magenta).rgb();

    // Across names and cells at odd edges; two parts at once; the whole at an offset.
    const QRegion regions[] = {QRegion(101, 23, 157, 61),
                               QRegion(3, 40, 50, 30) + QRegion(200, 90, 121, 45)};
    for (const QRegion& region : regions) {
        // The region's top left goes to the canvas's.
        QImage part = canvas(viewport->size());
        viewport->render(&part, QPoint(), region);
        const QRegion pixels = QTransform::fromScale(ratio, ratio).map(region);
        const QPoint from = pixels.boundingRect().topLeft();
        int wrong = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const QPoint at = QPoint(x, y) + from;
                wrong += part.pixel(x, y) != (pixels.contains(at) ? whole.pixel(at) : unpainted);
            }
        EXPECT_EQ(wrong, 0) << "region " << region.boundingRect().x() << ","
                            << region.boundingRect().y() << " of " << region.rectCount();
    }
    const QPoint offset(13, 7);
    QImage shifted = canvas(viewport->size() + QSize(offset.x(), offset.y()));
    viewport->render(&shifted, offset);
    const QPoint moved = offset * ratio;
    int wrong = 0;
    for (int y = 0; y < shifted.height(); ++y)
        for (int x = 0; x < shifted.width(); ++x) {
            const QPoint at = QPoint(x, y) - moved;
            wrong +=
                shifted.pixel(x, y) != (whole.rect().contains(at) ? whole.pixel(at) : unpainted);
        }
    EXPECT_EQ(wrong, 0) << "at an offset";
}

}  // namespace testing_support
