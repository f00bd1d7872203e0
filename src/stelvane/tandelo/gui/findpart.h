// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Find in the window: the search field, and Find Next over the input and the
// result at once. Each pane whose view has no match says so in its footer.
//
//   auto* find = new FindPart(subheader);        // makes the search field
//   strip->addWidget(find->field());
//   find->watch({input, inputPanel}, {output, outputPanel}, alignmentPane);
//   connect(findNextAction, &QAction::triggered, find, &FindPart::findNext);

#include "stelvane/alignment/fastasearch.h"
#include "stelvane/common/threading/latesttask.h"

#include <QObject>
#include <optional>

class AlignmentPane;
class Panel;
class PanelNote;
class SearchWidget;
class QAction;
class QWidget;

namespace stelvane::tandelo {

class SeqEdit;

class FindPart : public QObject {
    Q_OBJECT

public:
    // A sequence view and the pane that shows it.
    struct Side {
        SeqEdit* view;
        Panel* pane;
    };

    // The search field is made a child of `fieldParent`.
    explicit FindPart(QWidget* fieldParent);

    QWidget* field() const;
    // The views to search; the result's alignment view answers for `output` while it shows.
    void watch(Side input, Side output, AlignmentPane* alignment);
    // Find takes the user to the field; Return in it triggers `findNext`.
    void setActions(QAction* find, QAction* findNext);

    void focus();
    void findNext();
    // The views are about to show something else: their notes go, and a search
    // under way is dropped.
    void forget();

signals:
    // Find next has moved the views' selections (searching takes place off the thread).
    void applied();

private:
    // One entry a view: its match, or none for a view whose text was replaced meanwhile.
    void apply(const QString& needle, const QList<std::optional<TextMatch>>& found);
    void noteFound(PanelNote* note, const QString& needle, bool found);

    SearchWidget* field_;
    Side input_{};
    Side output_{};
    AlignmentPane* alignment_ = nullptr;
    PanelNote* inputNote_ = nullptr;
    PanelNote* outputNote_ = nullptr;
    LatestTask search_{this};
};

}  // namespace stelvane::tandelo
