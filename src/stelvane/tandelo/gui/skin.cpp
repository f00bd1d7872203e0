// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's colour scheme: the application palette every style sheet
// draws from, and the colour maps of the recoloured drawings.
#include "stelvane/tandelo/gui/main.h"

#include <QGuiApplication>
#include <QPalette>

namespace stelvane::tandelo {

namespace {

const QString white = QStringLiteral("#ffffff");
const QString light = QStringLiteral("#eff1ee");
const QString beige = QStringLiteral("#e1e0de");
const QString gray = QStringLiteral("#abaaa8");
const QString iron = QStringLiteral("#8b8d8a");
const QString black = QStringLiteral("#454241");
const QString red = QStringLiteral("#ee4e5f");
const QString pink = QStringLiteral("#eb9597");
const QString orange = QStringLiteral("#eb6a4a");
const QString brown = QStringLiteral("#655c5d");
const QString green = QStringLiteral("#00ff00");

struct RoleColours {
    QPalette::ColorRole role;
    const QString& active;  // Inactive too
    const QString& disabled;
};

const RoleColours roles[] = {
    {QPalette::Window, light, light},
    {QPalette::WindowText, black, iron},
    {QPalette::Base, white, white},
    {QPalette::AlternateBase, light, light},
    {QPalette::PlaceholderText, brown, iron},
    {QPalette::Text, black, iron},
    {QPalette::Button, light, light},
    {QPalette::ButtonText, black, gray},
    {QPalette::Light, white, white},
    {QPalette::Midlight, beige, beige},
    {QPalette::Mid, gray, gray},
    {QPalette::Dark, iron, iron},
    {QPalette::Shadow, brown, brown},
    {QPalette::Highlight, red, pink},
    {QPalette::HighlightedText, white, white},
    {QPalette::ToolTipBase, beige, green},
    {QPalette::ToolTipText, brown, green},
    {QPalette::BrightText, green, green},
    {QPalette::Link, green, green},
    {QPalette::LinkVisited, green, green},
};

}  // namespace

void Main::skin() {
    QPalette palette = QGuiApplication::palette();
    for (const RoleColours& entry : roles) {
        palette.setColor(QPalette::Active, entry.role, QColor(entry.active));
        palette.setColor(QPalette::Inactive, entry.role, QColor(entry.active));
        palette.setColor(QPalette::Disabled, entry.role, QColor(entry.disabled));
    }
    // Before any widget of the window exists, so that every style sheet's
    // palette() roles resolve to these colours.
    QGuiApplication::setPalette(palette);

    const QString n = QStringLiteral("#000");
    const QString r = QStringLiteral("#f00");
    colormap = {{QIcon::Normal, {{n, black}, {r, red}}},
                {QIcon::Disabled, {{n, gray}, {r, orange}}}};
    colormap_icon = {{n, black}, {r, red}, {QStringLiteral("#f88"), pink}};
    colormap_icon_light = {
        {n, iron}, {QStringLiteral("#ff0000"), red}, {QStringLiteral("#ffa500"), pink}};
}

}  // namespace stelvane::tandelo
