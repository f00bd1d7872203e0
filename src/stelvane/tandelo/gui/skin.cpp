// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's colour scheme: the application palette every style sheet
// draws from, and the colour maps of the recoloured drawings.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/tandelo/gui/skin.h"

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

// Fusion draws the handle from the Button colour, near white on its light
// track; here it is a dark bar on a light track (a contrast of 4.9 to 1)
// wherever the window scrolls.
const char* const scrollBarStyle = R"(
QScrollBar { background: palette(Midlight); border: none; margin: 0; }
QScrollBar:vertical { width: 12px; }
QScrollBar:horizontal { height: 12px; }
QScrollBar::handle { background: palette(Shadow); border: 2px solid palette(Midlight);
                     border-radius: 6px; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: palette(Text); }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";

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
    setStyleSheet(QString::fromLatin1(scrollBarStyle));
}

const ColourMaps& colourMaps() {
    static const ColourMaps maps = [] {
        const QString n = QStringLiteral("#000");
        const QString r = QStringLiteral("#f00");
        return ColourMaps{
            {{QIcon::Normal, {{n, black}, {r, red}}}, {QIcon::Disabled, {{n, gray}, {r, orange}}}},
            {{n, black}, {r, red}, {QStringLiteral("#f88"), pink}},
            {{n, iron}, {QStringLiteral("#ff0000"), red}, {QStringLiteral("#ffa500"), pink}}};
    }();
    return maps;
}

}  // namespace stelvane::tandelo
