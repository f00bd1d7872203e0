// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's widgets: header, strategy strip, the two panes and their views.
#include "stelvane/tandelo/gui/main.h"
#include "stelvane/tandelo/version.h"

#include "stelvane/common/resources/resources.h"
#include "stelvane/common/widgets/actionhints.h"
#include "stelvane/common/widgets/alignmentpane.h"
#include "stelvane/common/widgets/dialogs.h"
#include "stelvane/tandelo/gui/findpart.h"
#include "stelvane/tandelo/gui/runprogress.h"
#include "stelvane/tandelo/gui/strategychoice.h"
#include "stelvane/tandelo/gui/texteditinput.h"
#include "stelvane/tandelo/gui/texteditlogger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace stelvane::tandelo {

namespace {

Panel* makePane(QWidget* window, const QString& title) {
    auto* pane = new Panel(window);
    pane->setTitle(title);
    pane->setFooter(QStringLiteral("-"));
    pane->labelFoot->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pane->body->setContentsMargins(0, 0, 0, 0);
    return pane;
}

}  // namespace

void Main::draw() {
    header = new Header(this);
    header->setLogoTool(
        widgets::VectorPixmap(resources::get_local(QStringLiteral("stelvane.tandelo.gui"),
                                                   QStringLiteral("logos/mafft.svg")),
                              QSize(), colormap_icon));
    header->setLogoProject(
        QPixmap(resources::get_common(QStringLiteral("logos/stelvane-micrologo.png"))));
    header->setDescription(QStringLiteral("Multiple sequence alignment"));
    header->setCitation(QStringLiteral("Alignment engine: MAFFT, by Kazutaka Katoh\n"
                                       "Interface: Tandelo %1, by Stelvane")
                            .arg(QLatin1String(kTandeloVersion)));

    subheader = new Subheader(this);
    subheader->setStyleSheet(
        subheader->styleSheet() +
        QStringLiteral("QRadioButton { padding-right: 12px; padding-top: 2px; }"));
    subheader->setContentsMargins(0, 4, 0, 4);

    strategy_ = new StrategyChoice(subheader);
    find_ = new FindPart(subheader);

    auto* strip = new QHBoxLayout(subheader);
    strip->setContentsMargins(4, 4, 4, 4);
    strip->addSpacing(4);
    strategy_->addTo(strip);
    strip->addStretch(1);
    strip->addWidget(find_->field());
    strip->addSpacing(4);

    textInput = new TextEditInput(this);
    panes_.insert(Pane::Input, makePane(this, QStringLiteral("‣ Input")));
    panel(Pane::Input)->body->addWidget(textInput);

    textOutput = new TextEditOutput;
    textLogger = new TextEditLogger;
    textLogIO = std::make_shared<TextEditLoggerIO>(textLogger);
    stack = new QStackedLayout;
    outputPane = new AlignmentPane(
        textOutput, {QStringLiteral("output/alignmentView"), QStringLiteral("output/scheme")});
    // A result's text goes into its view only while that view is in sight.
    connect(outputPane, &AlignmentPane::shownChanged, textOutput,
            [this](QWidget* shown) { textOutput->holdFill(shown != textOutput); });
    stack->addWidget(outputPane);
    stack->addWidget(textLogger);
    panes_.insert(Pane::Output, makePane(this, QStringLiteral("‣ Output")));
    panel(Pane::Output)->body->addLayout(stack);
    runProgress = new RunProgress;
    panel(Pane::Output)->body->addWidget(runProgress);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(panel(Pane::Input));
    splitter->addWidget(panel(Pane::Output));
    for (int i = 0; i < 2; ++i) {
        splitter->setStretchFactor(i, 1);
        splitter->setCollapsible(i, false);
    }
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { height: 8px; }"));
    splitter->setContentsMargins(8, 4, 8, 4);

    auto* layout = new QVBoxLayout(this);
    // The strip's natural width exceeds a small or scaled screen; the window must still fit it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header, 0);
    layout->addWidget(subheader, 0);
    layout->addSpacing(8);
    layout->addWidget(splitter, 1);
    statusLine = new StatusLine(this);
    layout->addWidget(statusLine);
}

}  // namespace stelvane::tandelo
