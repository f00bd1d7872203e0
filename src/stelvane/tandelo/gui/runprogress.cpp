// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/runprogress.h"

#include "stelvane/tandelo/gui/stagelabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace stelvane::tandelo {

RunProgress::RunProgress(QWidget* parent) : QWidget(parent) {
    // The stage and the time share a line, the stage cut short before its
    // counter where they do not fit; the bar has the line under them to itself,
    // so it never moves as their texts change.
    stage = new StageLabel(this);
    bar = new QProgressBar(this);
    bar->setRange(0, barRange);
    bar->setTextVisible(false);
    bar->setMaximumHeight(12);
    time = new QLabel(this);
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(6, 4, 6, 4);
    lines->setSpacing(2);
    auto* texts = new QHBoxLayout;
    texts->setSpacing(12);  // the counter and the clock apart
    texts->addWidget(stage, 1);
    texts->addWidget(time);
    lines->addLayout(texts);
    lines->addWidget(bar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    timer_.setInterval(refreshMs);
    connect(&timer_, &QTimer::timeout, this, &RunProgress::refresh);
    hide();
}

TextStreamPtr RunProgress::follow(const QString& strategyKey, TextStreamPtr log) {
    progress_ = std::make_shared<SharedProgress>(programsForStrategy(strategyKey));
    passed_ = {};
    timeLeft_ = {};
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
    const QString left = timeLeft_.text(shown_);
    time->setText(formatClock(shown_.elapsed) +
                  (left.isEmpty() ? QString() : QStringLiteral(" · ") + left));
    emit progressed(shown_);
}

}  // namespace stelvane::tandelo
