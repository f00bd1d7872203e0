// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A progress reader that one thread feeds while another looks, and the stream
// that feeds it: the text written to the stream goes on unchanged to the
// stream it wraps, and through the reader on the writer's own thread, so the
// looking thread only ever pays for a snapshot.
//
//   auto progress = std::make_shared<SharedProgress>(programsForStrategy("ginsi"));
//   runner->setStream(std::make_shared<ProgressTee>(progress, logStream));
//   progress->snapshot().label;   // from a timer on the GUI thread

#include "stelvane/common/io/textstream.h"
#include "stelvane/tandelo/core/progressreader.h"

#include <mutex>

namespace stelvane::tandelo {

class SharedProgress {
public:
    explicit SharedProgress(const QList<QStringList>& candidates, ProgressReader::Clock clock = {});
    void feed(QStringView text);
    void finish();
    ProgressSnapshot snapshot() const;
    QStringList stagesSeen() const;

private:
    mutable std::mutex mutex_;
    ProgressReader reader_;
};

class ProgressTee : public TextStream {
public:
    ProgressTee(std::shared_ptr<SharedProgress> progress, TextStreamPtr next);
    void write(const QString& text) override;
    void flush() override { next_->flush(); }
    bool writable() const override { return true; }

private:
    std::shared_ptr<SharedProgress> progress_;
    TextStreamPtr next_;
};

}  // namespace stelvane::tandelo
