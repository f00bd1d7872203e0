// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/progresstee.h"

namespace stelvane::tandelo {

// One lock guards every call into the wrapped reader, so a snapshot never sees a chunk half
// applied. The tee hands each piece of text to the reader first and then passes it on.
SharedProgress::SharedProgress(const QList<QStringList>& candidates, ProgressReader::Clock clock)
    : reader_(candidates, std::move(clock)) {}

void SharedProgress::feed(QStringView text) {
    const std::lock_guard lock(mutex_);
    reader_.feed(text);
}

void SharedProgress::finish() {
    const std::lock_guard lock(mutex_);
    reader_.finish();
}

ProgressSnapshot SharedProgress::snapshot() const {
    const std::lock_guard lock(mutex_);
    return reader_.snapshot();
}

QStringList SharedProgress::stagesSeen() const {
    const std::lock_guard lock(mutex_);
    return reader_.stagesSeen();
}

ProgressTee::ProgressTee(std::shared_ptr<SharedProgress> progress, TextStreamPtr next)
    : progress_(std::move(progress)), next_(std::move(next)) {}

// The lock is gone once feed returns, so a slow write further on does not hold up a snapshot.
void ProgressTee::write(const QString& text) {
    progress_->feed(text);
    next_->write(text);
}

}  // namespace stelvane::tandelo
