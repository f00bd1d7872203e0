// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window's runs: the analysis a run's child receives, the child, the
// working directory of the latest run and that of the results on show. Runs
// are numbered, so that what an older or cancelled run still delivers is
// dropped here; the window hears only the latest run's one outcome.
//
//   auto* runs = new RunPart(window);
//   connect(runs, &RunPart::succeeded, window, &Main::handleDone);
//   runs->makeDirectory();             // throws when no directory can be made
//   runs->analysis().file = input;
//   runs->start([&] { return logStream; });

#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/io/textstream.h"
#include "stelvane/common/threading/errorptr.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"

#include <QObject>
#include <functional>
#include <memory>

namespace stelvane {
class Process;
}

namespace stelvane::tandelo {

class RunPart : public QObject {
    Q_OBJECT

public:
    explicit RunPart(QObject* parent);
    ~RunPart() override;

    MultipleSequenceAlignment& analysis() const { return *analysis_; }
    // Of the latest started run, and of the results on show; empty when there is none.
    QString directory() const;
    QString resultsDirectory() const;
    // Keeps the latest run's directory for as long as work that writes in it.
    TemporaryDirectoryPtr directoryHold() const { return runDirectory_; }
    // The runner of the latest started run, if it is not dropped.
    Process* child() const { return process_.get(); }

    // A new working directory for the next run, which the analysis targets; throws.
    void makeDirectory();
    // Starts the child on the analysis; `stream` gives, once the child is made,
    // where its text goes. Throws when the child cannot be made.
    void start(const std::function<TextStreamPtr()>& stream);
    // Whatever the runner still delivers belongs to no run; the run's working
    // directory goes once its child has ended.
    void cancel();
    // Ends the runner, before anything of a new run is made or the window goes.
    void dropChild();
    // The latest run's results are on show: its directory stays with them.
    void keepResults(const QString& results, const QString& strategy);

    // Test seams. The registered process job a run starts, the core's alignment
    // job (alignmentjob.h) by default: tests give children that end in ways the
    // real work never does. The memory a run may count on, asked before a large
    // input runs: tests give a small one rather than filling the machine.
    static const QString alignmentJob;
    QString job = alignmentJob;
    std::function<qint64()> memoryAvailable;

signals:
    // The latest run's outcome, once: its results and the strategy that made them, or its failure.
    void succeeded(const QString& results, const QString& strategy);
    void failed(const stelvane::ErrorPtr& error);

private:
    bool takeOutcome(quint64 run);

    const std::unique_ptr<MultipleSequenceAlignment> analysis_;
    // Declared before the runner, so that the runner (and its child) is gone
    // before the directories it works in are removed.
    TemporaryDirectoryPtr runDirectory_;
    TemporaryDirectoryPtr temp_;
    std::unique_ptr<Process> process_;
    quint64 run_ = 0;      // number of the latest started run
    bool settled_ = true;  // the latest run got its outcome, or was cancelled
};

}  // namespace stelvane::tandelo
