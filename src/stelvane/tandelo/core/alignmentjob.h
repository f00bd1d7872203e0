// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The one job that aligns in a child, for the window's runner (Process) and
// for launch() (runRelayedJob) alike: the request it is given and the result
// it answers with; a failure or an end without answer is the runner's
// ChildOutcome.
//
//   AlignmentRequest request{msa.toVariant(), AlignmentRequest::Progress::WithReport};
//   Process runner(request.job());                 // done(result) on the watcher thread
//   const AlignmentResult got = AlignmentResult::fromVariant(result);   // got.strategy

#include "stelvane/common/process/processjob.h"

#include <QString>
#include <QVariantMap>

namespace stelvane::tandelo {

// The job's id (registerCore registers it); a child job of the same id runs
// the analysis in a child started by hand and answers with its exit status.
inline constexpr char kAlignmentJob[] = "tandelo.msa.run";

struct AlignmentRequest {
    // Where MAFFT's progress goes in the child: with the report on standard
    // output, one ordered stream (the window's log), or left on standard error.
    enum class Progress { OnError, WithReport };

    QVariantMap analysis;  // MultipleSequenceAlignment::toVariant()
    Progress progress = Progress::OnError;

    // `id`: the job to run it, kAlignmentJob unless a test stands in for it.
    ProcessJob job(const QString& id = QString::fromLatin1(kAlignmentJob)) const;
    static AlignmentRequest fromJob(const QVariantMap& state, const QVariantMap& kwargs);
};

struct AlignmentResult {
    QString results;   // the directory holding pre
    QString strategy;  // the strategy's name (a Clustal header gives it)

    // [results, strategy]: how it travels.
    QVariant toVariant() const;
    static AlignmentResult fromVariant(const QVariant& value);
};

// In the child: runs the analysis the request holds.
AlignmentResult runAlignment(const AlignmentRequest& request);
// The process job and the child job of kAlignmentJob.
void registerAlignmentJob();

}  // namespace stelvane::tandelo
