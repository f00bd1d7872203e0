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
    const CellPosition from =
        match_ ? match_.next()
               : cellAt(layout_.cellArea(viewport()->size()).topLeft()).value_or(CellPosition{});
    const auto model = model_;
    const QByteArray wanted = motif.toUtf8();
    stopSearch_ = std::make_shared<std::atomic<bool>>(false);
    search_ = std::make_unique<WorkerThread>(
        [model, wanted, from, stop = stopSearch_](const QVariantList&, const QVariantMap&) {
            const MotifMatch found = findMotif(*model, wanted, from, stop.get());
            return QVariant(QVariantList{found.row, found.first, found.last});
        });
    connect(
        search_.get(), &WorkerThread::done, this,
        [this, model](const QVariant& result) {
            if (model != model_) return;
            const QVariantList fields = result.toList();
            showMatch({fields.value(0).toInt(), fields.value(1).toInt(), fields.value(2).toInt()});
        },
        Qt::QueuedConnection);
    search_->start();
}

void AlignmentView::showMatch(const MotifMatch& match) {
    if (match) {
        match_ = match;
        anchor_ = {match.row, match.first};
        cursor_ = {match.row, match.last};
        ensureVisible(match.row, match.last);
        ensureVisible(match.row, match.first);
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
