// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/header.h"

#include "stelvane/common/widgets/layouts.h"
#include "stelvane/common/widgets/scalingimage.h"

#include "stelvane/common/widgets/styledlabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using stelvane::widgets::styledLabel;

namespace {

// Lays out a bar with, from left to right, the tool logo, the description above the citation, a
// toolbar and the project logo, with vertical lines between them. The constructor makes the
// children and fixes their arrangement once; the setters afterwards only change what the labels
// and images show. The style text below goes to the toolbar alone, while the frame has its own
// sheet.
const char* const toolbarStyle = R"(
QToolBar {
    spacing: 2px;
}
QToolButton {
    color: palette(ButtonText);
    background: transparent;
    border: 2px solid transparent;
    border-radius: 3px;
    font-size: 14px;
    min-width: 50px;
    min-height: 60px;
    padding: 6px 0px 0px 0px;
    margin: 4px 0px 4px 0px;
}
QToolButton:hover {
    background: palette(Window);
    border: 2px solid transparent;
}
QToolButton:pressed {
    background: palette(Midlight);
    border: 2px solid palette(Mid);
    border-radius: 3px;
}
QToolButton[popupMode="2"]:pressed {
    padding-bottom: 5px;
    border: 1px solid palette(Dark);
    margin: 5px 1px 0px 1px;
    border-bottom-right-radius: 0px;
    border-bottom-left-radius: 0px;
}
QToolButton::menu-indicator {
    image: none;
    width: 30px;
    border-bottom: 2px solid palette(Mid);
    subcontrol-origin: padding;
    subcontrol-position: bottom;
}
QToolButton::menu-indicator:disabled {
    border-bottom: 2px solid palette(Midlight);
}
QToolButton::menu-indicator:pressed {
    border-bottom: 0px;
}
)";

}  // namespace

Header::Header(QWidget* parent)
    : QFrame(parent),
      labelLogoTool(new QLabel(this)),
      labelDescription(styledLabel(
          QStringLiteral("DESCRIPTION"), Qt::AlignBottom,
          "color: palette(Text); font-size: 12px; font-weight: bold; letter-spacing: 1px;", this)),
      labelCitation(styledLabel(QStringLiteral("CITATION"), Qt::AlignTop,
                                "color: palette(Shadow); font-size: 12px;", this)),
      toolbar(new QToolBar(this)),
      labelLogoProject(new ScalingImage(QPixmap(), this)) {
    // The size hint caps the height but not the width, so spare vertical room goes to other
    // widgets in the window.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    // The `Header` selector keeps background and borders to the frame; without it the widgets
    // inside would take them too.
    setStyleSheet(
        QStringLiteral("Header { background: palette(Light); border-top: 2px solid palette(Mid); "
                       "border-bottom: 1px solid palette(Dark); }"));
    labelLogoTool->setAlignment(Qt::AlignCenter);
    toolbar->setIconSize(QSize(32, 32));
    toolbar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setStyleSheet(QString::fromLatin1(toolbarStyle));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Equal stretches above and below hold both labels together near the middle; the extra 4
    // pixels at the end lift them slightly.
    texts->addStretch(1);
    texts->addWidget(labelDescription);
    texts->addWidget(labelCitation);
    texts->addStretch(1);
    texts->addSpacing(4);

    auto* projectLogo = new QHBoxLayout;
    projectLogo->setContentsMargins(2, 4, 2, 4);
    projectLogo->addWidget(labelLogoProject);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    // With no margins or automatic spacing, the gaps come from the explicit addSpacing() calls and
    // the separators can run the full height.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(8);
    layout->addWidget(labelLogoTool);
    layout->addSpacing(6);
    // Made without a parent: adding it to the layout installed on this frame makes the frame its
    // owner.
    layout->addWidget(new VLineSeparator);
    layout->addSpacing(12);
    layout->addLayout(texts, 0);
    layout->addSpacing(12);
    layout->addWidget(new VLineSeparator);
    layout->addSpacing(8);
    layout->addWidget(toolbar, 0);
    // Takes the spare width, which keeps the toolbar at the left and the project logo at the right
    // edge.
    layout->addStretch(1);
    layout->addWidget(new VLineSeparator);
    layout->addLayout(projectLogo, 0);
    layout->addSpacing(2);
}

// An unset text and an empty one look alike in the label; only the stored optional keeps them
// apart.
void Header::setDescription(const std::optional<QString>& description) {
    _description = description;
    labelDescription->setText(description.value_or(QString()));
}

void Header::setCitation(const std::optional<QString>& citation) {
    _citation = citation;
    labelCitation->setText(citation.value_or(QString()));
}

void Header::setLogoTool(const QPixmap& logo) {
    _logoTool = logo;
    labelLogoTool->setPixmap(logo);
}

// Read back from the image widget, which holds the project logo; setLogoProject() stores no second
// copy here, unlike setLogoTool().
QPixmap Header::logoProject() const {
    return labelLogoProject->logo();
}

void Header::setLogoProject(const QPixmap& logo) {
    labelLogoProject->setLogo(logo);
}
