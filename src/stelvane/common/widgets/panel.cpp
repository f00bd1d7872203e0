// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Lays out a pane as a title row, a body that callers fill, and a footer line, and adds a shaded
// strip as a separate widget. Each setter stores the optional value as given and then updates its
// label, so a getter can still tell no value from an empty text when the label looks the same for
// both. The title and footer labels start with placeholder texts and the flag starts hidden, until
// the setters are called.
const char* const titleStyle = R"(
QLabel {
    font-size: 14px;
    font-weight: bold;
    letter-spacing: 1px;
    color: palette(Light);
    background: palette(Shadow);
    border-right: 1px solid palette(Dark);
    border-bottom: 2px solid palette(Shadow);
    border-bottom-left-radius: 0px;
    border-top-right-radius: 1px;
    padding-top: 2px;
}
QLabel:disabled {
    background: palette(Mid);
    border-right: 1px solid palette(Mid);
    border-bottom: 2px solid palette(Mid);
}
)";

const char* const flagStyle = R"(
QLabel {
    font-size: 12px;
    font-weight: bold;
    letter-spacing: 1px;
    color: palette(Light);
    background: palette(Mid);
    border-right: 1px solid palette(Midlight);
    border-bottom: 2px solid palette(Midlight);
    border-bottom-left-radius: 1px;
    border-top-right-radius: 1px;
    padding-top: 1px;
}
QLabel:disabled {
    background: palette(Midlight);
    border-right: 1px solid palette(Light);
    border-bottom: 2px solid palette(Light);
}
)";

const char* const footerStyle = R"(
QLabel {
    color: palette(Shadow);
    background: palette(Window);
    border: 1px solid palette(Mid);
    padding: 5px 10px 5px 10px;
}
QLabel:disabled {
    color: palette(Mid);
    background: palette(Window);
    border: 1px solid palette(Mid);
}
)";

const char* const subheaderStyle = R"(
QFrame {
    background-color: palette(Midlight);
    border-style: solid;
    border-width: 1px 0px 1px 0px;
    border-color: palette(Mid);
}
)";

// Each label carries its own sheet, so the plain QLabel selectors of one style do not reach the
// other labels.
QLabel* styledLabel(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);  // titles and footers carry file names
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

}  // namespace

Panel::Panel(QWidget* parent)
    : QWidget(parent),
      labelTitle(styledLabel(QStringLiteral("TITLE GO HERE"), titleStyle, this)),
      labelFlag(styledLabel(QString(), flagStyle, this)),
      labelFoot(styledLabel(QStringLiteral("FOOTER"), footerStyle, this)),
      body(new QVBoxLayout) {
    labelTitle->setIndent(4);
    labelTitle->setMargin(2);
    labelFlag->setIndent(4);
    labelFlag->setMargin(2);
    // Matches the unset _flag: the flag appears once setFlag is given a value.
    labelFlag->hide();
    labelFoot->setAlignment(Qt::AlignCenter);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    // The title stretches over the row, while the flag keeps to the width of its text.
    top->addWidget(labelTitle, 1);
    top->addWidget(labelFlag, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top, 0);
    // Gives the so far parentless body layout to the panel's layout; its stretch lets the content
    // take the spare height.
    layout->addLayout(body, 1);
    layout->addWidget(labelFoot, 0);
}

void Panel::setTitle(const std::optional<QString>& title) {
    _title = title;
    labelTitle->setText(title.value_or(QString()));
}

void Panel::setFlag(const std::optional<QString>& flag) {
    _flag = flag;
    if (flag) {
        labelFlag->setText(*flag);
        labelFlag->show();
    } else {
        // The old text stays in the hidden label and is replaced before the next show.
        labelFlag->hide();
    }
}

// Independent of the flag's visibility: a tip set while the flag is hidden is there when it
// appears.
void Panel::setFlagTip(const std::optional<QString>& flagTip) {
    _flagTip = flagTip;
    labelFlag->setToolTip(flagTip.value_or(QString()));
}

void Panel::setFooter(const std::optional<QString>& footer) {
    _footer = footer;
    const QString text = footer.value_or(QString());
    labelFoot->setVisible(!text.isEmpty());
    // Written even when the label is hidden, since PanelNote reads the label's text to learn what
    // the footer holds.
    labelFoot->setText(text);
}

Subheader::Subheader(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
    // Keeps the strip no taller than its contents ask for.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    setStyleSheet(QString::fromLatin1(subheaderStyle));
}
