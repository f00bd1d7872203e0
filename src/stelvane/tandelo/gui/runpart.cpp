// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/runpart.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/process/process.h"
#include "stelvane/tandelo/core/alignmentjob.h"
#include "stelvane/tandelo/core/memoryestimate.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"

namespace stelvane::tandelo {

const QString RunPart::alignmentJob = QString::fromLatin1(kAlignmentJob);

namespace {

ErrorPtr internalError() {
    return std::make_shared<RuntimeError>(
        QStringLiteral("MAFFT internal error, please check logs."));
}

}  // namespace

RunPart::RunPart(QObject* parent)
    : QObject(parent), analysis_(std::make_unique<MultipleSequenceAlignment>()) {
    setObjectName(QStringLiteral("runs"));
    memoryAvailable = &availableMemory;
}

RunPart::~RunPart() = default;

QString RunPart::directory() const {
    return runDirectory_ ? runDirectory_->path() : QString();
}

QString RunPart::resultsDirectory() const {
    return temp_ ? temp_->path() : QString();
}

void RunPart::makeDirectory() {
    runDirectory_ = TemporaryDirectory::make(QStringLiteral("tandelo_"));
    analysis_->target = runDirectory_->path();
}

void RunPart::start(const std::function<TextStreamPtr()>& stream) {
    // The log shows MAFFT's progress and the report in the order they were written.
    const AlignmentRequest request{analysis_->toVariant(), AlignmentRequest::Progress::WithReport};
    process_ = std::make_unique<Process>(request.job(job));
    const quint64 run = ++run_;
    settled_ = false;
    // Queued: the window's handlers touch widgets and post events, on the GUI thread only.
    connect(
        process_.get(), &Process::done, this,
        [this, run](const QVariant& result) {
            if (!takeOutcome(run)) return;
            const AlignmentResult got = AlignmentResult::fromVariant(result);
            emit succeeded(got.results, got.strategy);
        },
        Qt::QueuedConnection);
    connect(
        process_.get(), &Process::fail, this,
        [this, run](const ErrorPtr& error) {
            if (takeOutcome(run)) emit failed(error);
        },
        Qt::QueuedConnection);
    connect(
        process_.get(), &Process::error, this,
        [this, run](int) {
            if (takeOutcome(run)) emit failed(internalError());
        },
        Qt::QueuedConnection);
    // Ended without a word: no result is no success.
    connect(
        process_.get(), &QThread::finished, this,
        [this, run] {
            if (takeOutcome(run)) emit failed(internalError());
        },
        Qt::QueuedConnection);
    process_->setStream(stream());
    process_->start();
}

void RunPart::cancel() {
    settled_ = true;
    // The directory of shown results stays with them; a cancelled run's goes
    // now rather than at the next run, once nothing works in it any more.
    TemporaryDirectoryPtr cancelled =
        runDirectory_ == temp_ ? nullptr : std::exchange(runDirectory_, nullptr);
    if (!process_ || process_->isFinished()) return;
    connect(
        process_.get(), &QThread::finished, this, [cancelled]() mutable { cancelled.reset(); },
        Qt::QueuedConnection);
    process_->quit();
}

void RunPart::dropChild() {
    process_.reset();
}

void RunPart::keepResults(const QString& results, const QString& strategy) {
    temp_ = runDirectory_;
    analysis_->results = results;
    analysis_->strategy = strategy;
}

bool RunPart::takeOutcome(quint64 run) {
    if (run != run_ || settled_) return false;
    settled_ = true;
    return true;
}

}  // namespace stelvane::tandelo
