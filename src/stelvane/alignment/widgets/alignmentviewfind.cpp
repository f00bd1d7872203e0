// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The view's search, run on a worker thread (see alignmentview.h).
#include "stelvane/alignment/widgets/alignmentview.h"

#include "stelvane/common/threading/workerthread.h"

using namespace stelvane;

void AlignmentView::findNext(const QString& motif) {
    stopSearch();
    if (!model_ || !model_->isAligned()) {
        emit searchFinished(false);
        return;
    }
    // Names are read before their rows' cells: the first row in sight starts at its name.
    const CellPosition from =
        match_ ? match_.next()
               : CellPosition{cellAt(layout_.cellArea(viewport()->size()).topLeft())
                                  .value_or(CellPosition{})
                                  .row,
                              -1};
    const auto model = model_;
    stopSearch_ = std::make_shared<std::atomic<bool>>(false);
    search_ = std::make_unique<WorkerThread>(
        [model, motif, from, stop = stopSearch_](const QVariantList&, const QVariantMap&) {
            const MotifMatch found = findText(*model, motif, from, stop.get());
            return QVariant(QVariantList{found.row, found.first, found.last, found.name});
        });
    connect(
        search_.get(), &WorkerThread::done, this,
        [this, model](const QVariant& result) {
            if (model != model_) return;
            const QVariantList fields = result.toList();
            showMatch({fields.value(0).toInt(), fields.value(1).toInt(), fields.value(2).toInt(),
                       fields.value(3).toBool()});
        },
        Qt::QueuedConnection);
    search_->start();
}

void AlignmentView::showMatch(const MotifMatch& match) {
    if (match) {
        match_ = match;
        anchor_ = {match.row, match.first};
        cursor_ = {match.row, match.last};
        if (match.name) {
            // The row comes into sight where the user was looking across it.
            const QRect area = layout_.cellArea(viewport()->size());
            ensureVisible(match.row, cellAt(area.topLeft()).value_or(CellPosition{}).column);
        } else {
            ensureVisible(match.row, match.last);
            ensureVisible(match.row, match.first);
        }
        setSelection(CellRange::spanning(anchor_, cursor_));
        viewport()->update();
    }
    emit searchFinished(bool(match));
}

// A search still running gives up at its next row and is dropped.
void AlignmentView::stopSearch() {
    if (stopSearch_) stopSearch_->store(true);
    search_.reset();
}
