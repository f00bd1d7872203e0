// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/widgets/alignmentpane.h"

#include "stelvane/alignment/widgets/alignmentcommands.h"
#include "stelvane/common/io/settingswriter.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

using namespace stelvane;
using namespace stelvane::widgets;

namespace {
// Stored names: the settings outlive any renumbering of the enum.
const char* const kSchemeKeys[] = {"residues", "identity", "none"};
}  // namespace

// Restores the stored choices before the signals are connected, so that reading them does not
// write them back. The final refresh then brings the stack in line with them; as there is no model
// yet, it shows the text.
AlignmentPane::AlignmentPane(QWidget* text, SettingsKeys keys, QWidget* parent)
    : QWidget(parent), text_(text), keys_(std::move(keys)) {
    view_ = new AlignmentView;
    commands_ = new AlignmentCommands(view_);
    stack_ = new QStackedWidget;
    stack_->addWidget(view_);
    stack_->addWidget(text_);

    toggle_ = new QAction(QStringLiteral("Alignment view"), this);
    toggle_->setCheckable(true);
    toggle_->setToolTip(QStringLiteral("Show the alignment as a coloured grid or as text"));
    button_ = new QToolButton;
    button_->setDefaultAction(toggle_);
    button_->setFocusPolicy(Qt::StrongFocus);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    schemes_ = new QComboBox;
    schemes_->setToolTip(QStringLiteral("Colour scheme"));
    // The order must match kSchemeKeys and the values of the enum, because the chooser's index is
    // used directly for both.
    for (auto scheme :
         {AlignmentScheme::Residues, AlignmentScheme::PercentIdentity, AlignmentScheme::None})
        schemes_->addItem(schemeName(scheme, ColumnStatistics::Alphabet::Protein));
    reason_ = new QLabel;
    reason_->setWordWrap(true);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(button_);
    bar->addWidget(schemes_);
    bar->addWidget(reason_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(stack_, 1);

    const QString scheme = SettingsWriter::value(keys_.scheme).toString();
    // A missing or unknown name matches nothing and leaves the first entry, residues, chosen.
    for (int i = 0; i < int(std::size(kSchemeKeys)); ++i)
        if (scheme == QLatin1String(kSchemeKeys[i])) schemes_->setCurrentIndex(i);
    view_->setScheme(AlignmentScheme(schemes_->currentIndex()));
    toggle_->setChecked(SettingsWriter::value(keys_.view, true).toBool());
    connect(toggle_, &QAction::toggled, this, &AlignmentPane::choose);
    connect(schemes_, &QComboBox::currentIndexChanged, this, &AlignmentPane::chooseScheme);
    refresh();
}

void AlignmentPane::setModel(AlignmentModelPtr model) {
    view_->setModel(std::move(model));
    // The first entry's name depends on the alphabet, which is read only from an aligned model;
    // with none, the last name stays.
    if (const auto& shown = view_->model(); shown && shown->isAligned())
        schemes_->setItemText(0,
                              schemeName(AlignmentScheme::Residues, shown->statistics().alphabet));
    refresh();
}

bool AlignmentPane::showsAlignment() const {
    return stack_->currentWidget() == view_;
}

void AlignmentPane::choose(bool alignment) {
    SettingsWriter::set({{keys_.view, alignment}});
    refresh();
}

void AlignmentPane::chooseScheme(int index) {
    // Stores the name found at this index, which the constructor looks up again at the next start.
    SettingsWriter::set({{keys_.scheme, QString::fromLatin1(kSchemeKeys[index])}});
    view_->setScheme(AlignmentScheme(index));
}

// Works out the whole state of the pane from the model and the toggle, so it can be called after a
// change to either.
void AlignmentPane::refresh() {
    const auto& model = view_->model();
    const bool aligned = model && model->isAligned();
    reason_->setText(model && !aligned ? model->problem() : QString());
    reason_->setVisible(model && !aligned);
    toggle_->setEnabled(aligned);
    schemes_->setEnabled(aligned && toggle_->isChecked());
    // The toggle keeps its checked state while disabled, so the user's choice applies again once
    // an aligned model arrives.
    QWidget* shown = aligned && toggle_->isChecked() ? static_cast<QWidget*>(view_) : text_;
    if (stack_->currentWidget() == shown) return;
    // Read before the switch, because hiding the current widget takes the focus from it. Focus
    // elsewhere in the window is left alone.
    const bool focused = stack_->currentWidget() && stack_->currentWidget()->hasFocus();
    stack_->setCurrentWidget(shown);
    if (focused) shown->setFocus();
    emit shownChanged(shown);
}
