// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/runprogress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace stelvane::tandelo {

RunProgress::RunProgress(QWidget* parent) : QWidget(parent) {
    stage = new QLabel(this);
    stage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar = new QProgressBar(this);
    bar->setRange(0, barRange);
    bar->setTextVisible(false);
    bar->setMaximumHeight(12);
    bar->setFixedWidth(160);
    time = new QLabel(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(stage, 1);
    row->addWidget(bar);
    row->addWidget(time);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    timer_.setInterval(refreshMs);
    connect(&timer_, &QTimer::timeout, this, &RunProgress::refresh);
    hide();
}

TextStreamPtr RunProgress::follow(const QString& strategyKey, TextStreamPtr log) {
    progress_ = std::make_shared<SharedProgress>(programsForStrategy(strategyKey));
    passed_ = {};
    refresh();
    timer_.start();
    show();
    return std::make_shared<ProgressTee>(progress_, std::move(log));
}

void RunProgress::stop() {
    timer_.stop();
    if (progress_) {
        passed_.stages = progress_->stagesSeen();
        passed_.fraction = progress_->snapshot().fraction;
    }
    progress_.reset();
    hide();
}

void RunProgress::refresh() {
    if (!progress_) return;
    shown_ = progress_->snapshot();
    stage->setText(shown_.label.isEmpty() ? QStringLiteral("Starting MAFFT") : shown_.label);
    bar->setValue(int(shown_.fraction * barRange));
    if (passed_.values.isEmpty() || passed_.values.last() != bar->value())
        passed_.values << bar->value();
    const QString left = shown_.timeLeftText();
    time->setText(formatClock(shown_.elapsed) +
                  (left.isEmpty() ? QString() : QStringLiteral(" · ") + left));
    emit progressed(shown_);
}

}  // namespace stelvane::tandelo
