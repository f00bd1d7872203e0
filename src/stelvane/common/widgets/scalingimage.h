// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An image label whose height follows the layout and whose width follows the
// image's aspect ratio; the image is always scaled from the source, so
// repeated resizing loses no quality.
//
//   auto* logo = new ScalingImage(QPixmap(resources::get("logos/stelvane-micrologo.png")));
//   headerLayout->addWidget(logo);

#include <QLabel>
#include <QPixmap>

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class ScalingImage : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QPixmap logo READ logo WRITE setLogo)

public:
    explicit ScalingImage(const QPixmap& logo = QPixmap(), QWidget* parent = nullptr);

    // The source image last written; a null pixmap until then.
    QPixmap logo() const { return _logo; }
    void setLogo(const QPixmap& logo);

    QSize minimumSizeHint() const override { return QSize(1, 1); }
    // Follows the current height, which means nothing before the polish
    // request has arrived (the widget is not laid out yet): 1 x 1 until then.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rescale();

    QPixmap _logo;
    double _ratio = 0;
    bool _polished = false;
};

namespace stelvane::widgets {
using ::ScalingImage;
}
