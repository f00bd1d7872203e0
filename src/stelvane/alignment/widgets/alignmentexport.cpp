// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The view's export as PNG or SVG (see alignmentview.h).
#include "stelvane/alignment/widgets/alignmentview.h"

#include "stelvane/common/errors.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QScrollBar>
#include <QSvgGenerator>

using namespace stelvane;
using namespace stelvane::widgets;

namespace {
// Limits that keep an export from exhausting memory or writing a file no
// program would open: 256 MB of image, two million vector cells.
constexpr qint64 kMaxImageBytes = qint64(256) << 20;
constexpr qint64 kMaxVectorCells = 2'000'000;

// Throws and so does not return: the code after a call runs only for sizes within the limits.
void tooLarge(QSize size) {
    throw ValueError(QStringLiteral("The picture would be %1 x %2 pixels, too large to export; "
                                    "zoom out or export the visible part.")
                         .arg(size.width())
                         .arg(size.height()));
}
}  // namespace

void AlignmentView::exportImage(const QString& path, ExportArea area) const {
    // Has to come first, since the size below is read through model_.
    if (!model_ || !model_->isAligned()) throw ValueError("There is no alignment to export.");
    const bool whole = area == ExportArea::Whole;
    const QSize size =
        whole ? layout_.frameFor(model_->columnCount(), model_->rowCount()) : viewport()->size();
    const QPoint from = whole ? QPoint() : scroll();
    const qreal ratio = viewport()->devicePixelRatioF();
    // A copy, so that setting the layout and painting leave the painter used on screen as it is.
    AlignmentPainter frame = frame_;
    frame.setLayout(layout_, font(), palette(), ratio);
    const bool vector = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    // Counts the whole frame in cells, margins included, so it comes out somewhat above the real
    // number: 1160 x 860 with cells of 12 x 16 gives 96 * 53 = 5088. The cast keeps the product in
    // 64 bits.
    const qint64 cells =
        qint64(size.width() / layout_.cell.width()) * (size.height() / layout_.cell.height());
    // Four bytes a pixel, with the ratio counted once per axis: 8000 x 8000 takes 256,000,000
    // bytes at ratio 1 and passes, but four times that at ratio 2. Checked before the file is
    // opened, because opening truncates it.
    if (vector ? cells > kMaxVectorCells
               : qint64(size.width()) * size.height() * 4 * ratio * ratio > kMaxImageBytes)
        tooLarge(size);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(
            QStringLiteral("Cannot write %1: %2").arg(quoted(path), file.errorString()));
    if (vector) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(), size));
        svg.setTitle(QStringLiteral("Alignment"));
        // Declared after svg, so it is destroyed first and ends the drawing before the file is
        // flushed below.
        QPainter painter(&svg);
        frame.paint(painter, size, from);
    } else {
        // Device pixels here, logical ones for the painter: 800 x 600 at ratio 1.5 makes an image
        // of 1200 x 900 that is still painted as 800 x 600.
        QImage image(size * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        frame.paint(painter, size, from);
        // Painting must be over before the writer reads the image.
        painter.end();
        QImageWriter writer(&file, "png");
        if (!writer.write(image))
            throw FileError(
                QStringLiteral("Cannot write %1: %2").arg(quoted(path), writer.errorString()));
    }
    // Writes are buffered, so a full disk may show only at the flush. For SVG this is the one
    // check on writing, as the generator returns no result.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw FileError(
            QStringLiteral("Cannot write %1: %2").arg(quoted(path), file.errorString()));
}
