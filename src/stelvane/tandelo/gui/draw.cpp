// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's widgets: header, strategy strip, the two panes and their views.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/tandelo/gui/skin.h"
#include "stelvane/tandelo/version.h"

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/resources/resources.h"
#include "stelvane/common/widgets/actionhints.h"
#include "stelvane/common/widgets/dialogs.h"
#include "stelvane/tandelo/gui/findpart.h"
#include "stelvane/tandelo/gui/panes.h"
#include "stelvane/tandelo/gui/strategychoice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace stelvane::tandelo {

void Main::draw() {
    header = new Header(this);
    header->setLogoTool(
        widgets::VectorPixmap(resources::get_local(QStringLiteral("stelvane.tandelo.gui"),
                                                   QStringLiteral("logos/mafft.svg")),
                              QSize(), colourMaps().icon));
    // From the drawing, at twice its size: the header scales it down to its height,
    // which stays sharp at any scale factor.
    header->setLogoProject(widgets::VectorPixmap(
        resources::get_common(QStringLiteral("logos/stelvane-micrologo.svg")), QSize(560, 160)));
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

    panes_ = new Panes(this, this);

    auto* layout = new QVBoxLayout(this);
    // The strip's natural width exceeds a small or scaled screen; the window must still fit it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header, 0);
    layout->addWidget(subheader, 0);
    layout->addSpacing(8);
    layout->addWidget(panes_->splitter(), 1);
    statusLine = new StatusLine(this);
    layout->addWidget(statusLine);
}

}  // namespace stelvane::tandelo
