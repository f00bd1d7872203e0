// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/stagelabel.h"

#include <QPainter>
#include <QRegularExpression>

namespace stelvane::tandelo {

StageLabel::StageLabel(QWidget* parent) : QLabel(parent) {
    // The line gives it the room there is; a long stage never widens the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// Text that fits is returned as it is. Otherwise a counter at the end is split off and only the
// words before it are elided; without a counter the whole line is elided.
QString StageLabel::shownText() const {
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    const QString whole = text();
    if (metrics.horizontalAdvance(whole) <= room) return whole;
    // Matches one number or a pair at the very end: "Building the guide tree 5200 / 10036"
    // captures "5200 / 10036". Digits in the middle of the words are left alone.
    static const QRegularExpression counter(QStringLiteral("\\s+(\\d+(?:\\s*/\\s*\\d+)?)$"));
    const QRegularExpressionMatch found = counter.match(whole);
    if (!found.hasMatch()) return metrics.elidedText(whole, Qt::ElideRight, room);
    const QString count = QLatin1Char(' ') + found.captured(1);
    // The counter's width, with its one leading space, is set aside first. The match begins at the
    // blanks before the counter, so the words end without them.
    const QString words = metrics.elidedText(whole.left(found.capturedStart()), Qt::ElideRight,
                                             room - metrics.horizontalAdvance(count));
    return words + count;
}

QSize StageLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

// Draws shownText() instead of leaving it to QLabel, so the cut is worked out afresh for the
// current width at each paint while text() keeps the whole line.
void StageLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

}  // namespace stelvane::tandelo
