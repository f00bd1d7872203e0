// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Pixmaps and icons drawn from SVG files with some of their colours replaced,
// so that one set of drawings shows in the colours of the application's scheme.
//
//   const ColorMap red = {{"#000", "#454241"}, {"#f00", "#ee4e5f"}};
//   const ColorMap grey = {{"#000", "#abaaa8"}, {"#f00", "#eb6a4a"}};
//   action->setIcon(VectorIcon(path, {{QIcon::Normal, red}, {QIcon::Disabled, grey}}));
//   label->setPixmap(VectorPixmap(path, QSize(16, 16), red));

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace stelvane::widgets {

// Literal texts of the SVG source and their replacements, in the caller's
// order: where several keys could match at one place, the first one wins.
using ColorMap = QList<QPair<QString, QString>>;
// One colour map per icon mode, in the caller's order.
using ModeColorMap = QList<QPair<QIcon::Mode, ColorMap>>;

// Replaces the keys of the map in one left-to-right pass; replaced text is
// not looked at again. ValueError for an empty key.
QString recolor(const QString& source, const ColorMap& colormap);

class VectorPixmap : public QPixmap {
public:
    // Drawn at `size`, or at the drawing's own size when `size` is not valid,
    // both in logical pixels: the pixmap has the application's device pixel
    // ratio, and that many more pixels.
    // FileError "Vector resource not found: <fileName>" when the file cannot
    // be opened; ValueError when it is not UTF-8 text.
    explicit VectorPixmap(const QString& fileName, const QSize& size = QSize(),
                          const ColorMap& colormap = {});

    // The file's text, recoloured, as UTF-8 bytes.
    static QByteArray loadAndMap(const QString& fileName, const ColorMap& colormap = {});
};

class VectorIcon : public QIcon {
public:
    // One pixmap per mode of the map, at the drawing's own size; QIcon derives
    // the modes that the map leaves out.
    VectorIcon(const QString& fileName, const ModeColorMap& colormap_modes);
};

}  // namespace stelvane::widgets
