// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/layouts.h"

namespace {

// The line takes the palette's Mid; the style draws no frame of its own.
const char* const lineStyle = "background: palette(Mid); border: none; margin: 4px;";

}  // namespace

Frame::Frame(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
    setFrameStyle(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral(
        "Frame { background: rgba(0, 0, 0, 4); border: 1px solid rgba(0, 0, 0, 24); }"));
}

VLineSeparator::VLineSeparator(int width, QWidget* parent) : QFrame(parent) {
    setFixedWidth(width);
    setFrameShape(QFrame::VLine);
    setFrameShadow(QFrame::Plain);
    setStyleSheet(QString::fromLatin1(lineStyle));
}

HLineSeparator::HLineSeparator(int height, QWidget* parent) : QFrame(parent) {
    setFixedHeight(height);
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Plain);
    setStyleSheet(QString::fromLatin1(lineStyle));
}
