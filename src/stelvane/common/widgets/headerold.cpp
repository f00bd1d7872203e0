// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/headerold.h"

#include "stelvane/common/widgets/header.h"
#include "stelvane/common/widgets/layouts.h"
#include "stelvane/common/widgets/scalingimage.h"

#include "stelvane/common/widgets/styledlabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using stelvane::widgets::styledLabel;

// Builds a one-row header bar: tool logo, description over citation, toolbar, then the project
// logo at the far right. The text and tool logo setters store the value they are given and pass it
// on to a label, while the project logo is kept by its ScalingImage alone. Until the first setter
// call the labels show their placeholder texts.
HeaderOld::HeaderOld(QWidget* parent)
    : QFrame(parent),
      labelLogoTool(new QLabel(this)),
      labelDescription(styledLabel(
          QStringLiteral("DESCRIPTION"), Qt::AlignBottom,
          "color: palette(Text); font-size: 12px; font-weight: bold; letter-spacing: 1px;", this)),
      labelCitation(styledLabel(QStringLiteral("CITATION"), Qt::AlignTop,
                                "color: palette(Shadow); font-size: 12px;", this)),
      toolbar(new QToolBar(this)),
      labelLogoProject(new ScalingImage(QPixmap(), this)) {
    // Vertically the size hint is the upper limit, so spare window height goes to other widgets.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    // The class selector keeps the borders off the child labels, which are QFrames too.
    setStyleSheet(QStringLiteral(
        "HeaderOld { background: palette(Light); border-top: 2px solid palette(Mid); "
        "border-bottom: 1px solid palette(Dark); }"));
    labelLogoTool->setAlignment(Qt::AlignCenter);
    _HeaderToolBar::setUp(toolbar);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Equal stretches above and below hold the two labels together in the middle; the extra 4 px
    // at the end lift them slightly.
    texts->addStretch(1);
    texts->addWidget(labelDescription);
    texts->addWidget(labelCitation);
    texts->addStretch(1);
    texts->addSpacing(4);

    auto* projectLogo = new QHBoxLayout;
    projectLogo->setContentsMargins(2, 4, 2, 4);
    projectLogo->addWidget(labelLogoProject);

    auto* layout = new QHBoxLayout(this);
    // With no default spacing, the explicit gaps alone separate the parts.
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(8);
    layout->addWidget(labelLogoTool);
    layout->addSpacing(6);
    // Created without a parent; the layout gives it to the header, which then owns it.
    layout->addWidget(new VLineSeparator);
    layout->addSpacing(12);
    layout->addLayout(texts, 0);
    layout->addSpacing(12);
    layout->addWidget(new VLineSeparator);
    layout->addSpacing(8);
    layout->addWidget(toolbar, 0);
    // Takes the spare width, which pushes the project logo to the right edge.
    layout->addStretch(1);
    layout->addWidget(new VLineSeparator);
    layout->addLayout(projectLogo, 0);
    layout->addSpacing(2);
}

void HeaderOld::setDescription(const std::optional<QString>& description) {
    _description = description;
    labelDescription->setText(description.value_or(QString()));
}

void HeaderOld::setCitation(const std::optional<QString>& citation) {
    _citation = citation;
    labelCitation->setText(citation.value_or(QString()));
}

void HeaderOld::setLogoTool(const QPixmap& logo) {
    _logoTool = logo;
    labelLogoTool->setPixmap(logo);
}

// Returns the unscaled source, not the copy fitted to the bar's height.
QPixmap HeaderOld::logoProject() const {
    return labelLogoProject->logo();
}

void HeaderOld::setLogoProject(const QPixmap& logo) {
    labelLogoProject->setLogo(logo);
}
