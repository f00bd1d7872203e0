// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/panelnote.h"

#include "stelvane/common/widgets/panel.h"

#include <QLabel>

PanelNote::PanelNote(Panel* panel) : QObject(panel), panel_(panel) {}

void PanelNote::show(const QString& text) {
    // The label, not footer(): owners may write the label directly.
    if (!shown()) covered_ = panel_->labelFoot->text();
    note_ = text;
    panel_->setFooter(text);
}

void PanelNote::withdraw() {
    if (shown()) panel_->setFooter(covered_);
    note_.clear();
}

bool PanelNote::shown() const {
    return !note_.isEmpty() && panel_->labelFoot->isVisibleTo(panel_) &&
           panel_->labelFoot->text() == note_;
}
