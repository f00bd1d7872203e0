// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/threading/latesttask.h"

#include <QMutex>
#include <QThreadPool>
#include <optional>

namespace stelvane {

struct LatestTask::Ticket::Shared {
    // Worker threads hold this while they post to the context, so the destructor cannot clear the
    // pointer between their check and the post.
    QMutex mutex;  // guards context against the task's destruction
    QObject* context;
    LatestTask* owner;
    std::atomic<quint64> latest{0};
};

bool LatestTask::Ticket::stale() const {
    return shared->latest.load() != number;
}

// The ticket is tested twice: here on the worker thread, to avoid posting for nothing, and again
// when the queued call runs, since a newer start or a cancel may have come in between.
void LatestTask::Ticket::progress(qint64 done, qint64 total) const {
    QMutexLocker lock(&shared->mutex);
    if (!shared->context || stale()) return;
    QMetaObject::invokeMethod(
        shared->context,
        [shared = shared, number = number, done, total] {
            if (shared->latest.load() == number && shared->owner && shared->owner->onProgress)
                shared->owner->onProgress(done, total);
        },
        Qt::QueuedConnection);
}

LatestTask::LatestTask(QObject* context) : shared_(std::make_shared<Ticket::Shared>()) {
    shared_->context = context;
    shared_->owner = this;
}

LatestTask::~LatestTask() {
    if (!shared_) return;
    QMutexLocker lock(&shared_->mutex);
    shared_->context = nullptr;
    shared_->owner = nullptr;
    // Outdates the continuations already queued, which test staleness before they touch the owner.
    ++shared_->latest;
}

void LatestTask::cancel() {
    ++shared_->latest;
    busy_ = false;
}

void LatestTask::launch(std::function<void(const Ticket&)> work, std::function<void()> done,
                        std::function<void(std::exception_ptr)> failed) {
    Ticket ticket;
    ticket.shared = shared_;
    // Raising the number makes every earlier ticket stale at once. If run 1 is still working when
    // run 2 starts, latest becomes 2 and run 1's outcome is dropped.
    ticket.number = ++shared_->latest;
    busy_ = true;
    QThreadPool::globalInstance()->start([ticket, work = std::move(work), done = std::move(done),
                                          failed = std::move(failed)]() mutable {
        std::exception_ptr error;
        try {
            // Work outdated while it waited for a pool thread is skipped entirely.
            if (!ticket.stale()) work(ticket);
        } catch (...) {
            error = std::current_exception();
        }
        QMutexLocker lock(&ticket.shared->mutex);
        if (!ticket.shared->context || ticket.stale()) return;
        // The continuation owns the result: dropped with the event if the context goes first.
        QMetaObject::invokeMethod(
            ticket.shared->context,
            [ticket, error, done = std::move(done), failed = std::move(failed)] {
                // This test also protects the next line: the destructor raises the number as it
                // clears the owner, so a ticket that is still current has an owner.
                if (ticket.stale()) return;
                ticket.shared->owner->busy_ = false;
                if (error)
                    failed(error);
                else
                    done();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace stelvane
