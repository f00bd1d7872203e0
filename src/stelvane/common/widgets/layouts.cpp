// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/layouts.h"

namespace {

// The line takes the palette's Mid; the style draws no frame of its own.
const char* const lineStyle = "background: palette(Mid); border: none; margin: 4px;";

}  // namespace

VLineSeparator::VLineSeparator(int width, QWidget* parent) : QFrame(parent) {
    setFixedWidth(width);
    setFrameShape(QFrame::VLine);
    setFrameShadow(QFrame::Plain);
    setStyleSheet(QString::fromLatin1(lineStyle));
}
