// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A pane that shows a result either as an alignment view or as the text
// widget it is given, with a toggle between them (a tab stop, and an action
// to put in menus) and a scheme chooser. The last choices are kept in
// QSettings under the caller's keys, so they hold between runs and sessions.
// A model that is no alignment shows the text, with the model's reason.
//
// How a window uses it: build the model off the GUI thread, then hand it over.
//
//   auto* pane = new AlignmentPane(outputText, {"output/view", "output/scheme"});
//   outputLayout->addWidget(pane);
//   // when the run is done (WorkerThread or QtConcurrent, queued back):
//   auto load = std::make_unique<WorkerThread>([path](const QVariantList&, const QVariantMap&) {
//       return QVariant::fromValue(AlignmentModelPtr(AlignmentModel::fromFile(path)));
//   });
//   connect(load.get(), &WorkerThread::done, pane, [pane](const QVariant& model) {
//       pane->setModel(model.value<AlignmentModelPtr>());
//   }, Qt::QueuedConnection);
//   // a new input or run: pane->setModel(nullptr) shows the text alone

#include "stelvane/alignment/widgets/alignmentview.h"

#include <QWidget>

class AlignmentCommands;
class QAction;
class QComboBox;
class QLabel;
class QStackedWidget;
class QToolButton;

using AlignmentModelPtr = std::shared_ptr<const stelvane::AlignmentModel>;
Q_DECLARE_METATYPE(AlignmentModelPtr)

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class AlignmentPane : public QWidget {
    Q_OBJECT

public:
    struct SettingsKeys {
        QString view;    // true while the alignment view is chosen
        QString scheme;  // the scheme's name in the settings
    };

    AlignmentPane(QWidget* text, SettingsKeys keys, QWidget* parent = nullptr);

    void setModel(AlignmentModelPtr model);
    AlignmentView* view() const { return view_; }
    QWidget* text() const { return text_; }
    // Checked while the alignment view is chosen; checkable, for menus.
    QAction* toggleAction() const { return toggle_; }
    // Whether the alignment view is what shows now.
    bool showsAlignment() const;
    // The view's commands (copy, select all, zoom, export), also its context menu.
    AlignmentCommands* commands() const { return commands_; }

signals:
    // The widget in sight changed, between view() and text().
    void shownChanged(QWidget* shown);

private:
    void choose(bool alignment);
    void chooseScheme(int index);
    void refresh();

    QWidget* text_;
    SettingsKeys keys_;
    AlignmentView* view_;
    QStackedWidget* stack_;
    QAction* toggle_;
    QToolButton* button_;
    QComboBox* schemes_;
    QLabel* reason_;
    AlignmentCommands* commands_;
};

namespace stelvane::widgets {
using ::AlignmentPane;
}
