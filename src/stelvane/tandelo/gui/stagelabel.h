// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The progress line's stage: "Building the guide tree 5200 / 10036". Where
// the line is too narrow, the words are cut short ("Building the gu… 5200 /
// 10036"), never the counter, which is what moves.
//
//   auto* stage = new StageLabel(row);
//   stage->setText("Computing distances 10001 / 10036");
//   stage->shownText();   // what fits the label's width

#include <QLabel>

namespace stelvane::tandelo {

class StageLabel : public QLabel {
    Q_OBJECT

public:
    explicit StageLabel(QWidget* parent = nullptr);

    // The text as drawn at the label's width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace stelvane::tandelo
