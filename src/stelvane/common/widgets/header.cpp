// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/header.h"

#include "stelvane/common/widgets/scalingimage.h"

#include "stelvane/common/widgets/styledlabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace {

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

using stelvane::widgets::styledLabel;

}  // namespace

_HeaderLabels::_HeaderLabels(QWidget* parent)
    : QWidget(parent),
      tool(styledLabel(QStringLiteral("TOOL"), Qt::AlignBottom,
                       "color: palette(Text); font-size: 14px; letter-spacing: 1px; "
                       "font-weight: bold; text-decoration: underline;",
                       this)),
      citation(styledLabel(QStringLiteral("CITATION"), Qt::AlignBottom,
                           "color: palette(Shadow); font-size: 12px; font-style: italic;", this)),
      task(styledLabel(QStringLiteral("TASK"), Qt::AlignBottom,
                       "color: palette(Shadow); font-size: 14px; font-weight: bold; "
                       "letter-spacing: 1px;",
                       this)),
      description(styledLabel(QStringLiteral("DESCRIPTION"), Qt::AlignTop,
                              "color: palette(Text); font-size: 12px; letter-spacing: 1px;",
                              this)) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(tool, 1, 0, 1, 2);
    grid->addWidget(citation, 1, 2, 1, 1);
    grid->addWidget(task, 2, 0, 1, 2);
    grid->addWidget(description, 3, 1, 1, 3);
    grid->setRowStretch(0, 2);
    grid->setRowMinimumHeight(0, 6);
    grid->setRowStretch(4, 2);
    grid->setRowMinimumHeight(4, 6);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(0, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    grid->setContentsMargins(0, 0, 0, 4);
}

_HeaderToolBar::_HeaderToolBar(QWidget* parent) : QToolBar(parent) {
    setUp(this);
}

void _HeaderToolBar::setUp(QToolBar* toolbar) {
    toolbar->setIconSize(QSize(32, 32));
    toolbar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setStyleSheet(QString::fromLatin1(toolbarStyle));
}

Header::Header(QWidget* parent)
    : QFrame(parent),
      widgetLogoTool(new QLabel(this)),
      labels(new _HeaderLabels(this)),
      toolbar(new _HeaderToolBar(this)),
      widget(new QWidget(this)),
      widgetLogoProject(new ScalingImage(QPixmap(), this)),
      dictTool{{"title", {}}, {"citation", {}}, {"description", {}}},
      dictTask{{"title", {}}, {"description", {}}} {
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    setStyleSheet(
        QStringLiteral("Header { background: palette(Light); border-top: 1px solid palette(Mid); "
                       "border-bottom: 1px solid palette(Dark); }"));
    widgetLogoTool->setAlignment(Qt::AlignCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(8);
    layout->addWidget(widgetLogoTool);
    layout->addSpacing(8);
    layout->addWidget(labels, 0);
    layout->addSpacing(8);
    layout->addWidget(toolbar, 0);
    layout->addWidget(widget, 1);
    layout->addSpacing(12);
    layout->addWidget(widgetLogoProject);
}

void Header::setTool(const QString& title, const QString& citation, const QString& description) {
    showTool({title, citation, description});
    updateLabelWidth();
}

void Header::showTool(const ToolTexts& texts) {
    if (texts.title) dictTool["title"] = *texts.title;
    if (texts.citation) dictTool["citation"] = *texts.citation;
    if (texts.description) dictTool["description"] = *texts.description;
    labels->tool->setText(dictTool["title"]);
    labels->citation->setText(dictTool["citation"]);
    labels->description->setText(dictTool["description"]);
    labels->task->hide();
    labels->tool->show();
    labels->citation->show();
}

void Header::showTool() {
    showTool(ToolTexts{});
}

void Header::showTask(const TaskTexts& texts) {
    if (texts.title) dictTask["title"] = *texts.title;
    if (texts.description) dictTask["description"] = *texts.description;
    labels->task->setText(dictTask["title"]);
    labels->description->setText(dictTask["description"]);
    labels->tool->hide();
    labels->citation->hide();
    labels->task->show();
}

void Header::showTask() {
    showTask(TaskTexts{});
}

void Header::updateLabelWidth() {
    labels->setMinimumWidth(std::max(labels->minimumWidth(), labels->sizeHint().width()));
}

void Header::setLogoTool(const QPixmap& logo) {
    _logoTool = logo;
    widgetLogoTool->setPixmap(logo);
}

QPixmap Header::logoProject() const {
    return widgetLogoProject->logo();
}

void Header::setLogoProject(const QPixmap& logo) {
    widgetLogoProject->setLogo(logo);
}
