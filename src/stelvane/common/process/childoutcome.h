// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// How a job run in a child ended, as its starter learns it, and the child's
// side of telling it: one answer over two message pipes, whichever way the
// child was started (a Process runner, or runRelayedJob with the program's
// own streams).
//
//   // in the child (Worker::target):
//   ErrorPtr failed = answer(control, data, [&] { return job.run(); });
//   // in the parent, from what arrived and how the child ended:
//   const ChildOutcome outcome = ChildOutcome::from(word, value, exitCode);
//   if (outcome.kind == ChildOutcome::Kind::Result) use(outcome.result);

#include "stelvane/common/io/messagepipe.h"
#include "stelvane/common/threading/errorptr.h"

#include <QByteArray>
#include <QVariant>
#include <functional>

namespace stelvane {

struct ChildOutcome {
    enum class Kind {
        Result,   // the job returned `result`
        Failure,  // an error escaped the job, or its answer could not be read: `failure`
        Ended,    // no answer: the child was stopped, killed or ended before it answered
    };
    Kind kind = Kind::Ended;
    QVariant result;
    ErrorPtr failure;
    int exitCode = 0;  // the child's exit status, or minus the signal that ended it

    // From the word ("RESULT" or "EXCEPTION") and the packed value the child
    // sent; any other word, an empty one included, is no answer.
    static ChildOutcome from(const QByteArray& word, const QByteArray& value, int exitCode);
};

// In the child: runs `job` and sends its result, or the error that escaped it,
// as the word on `control` and the packed value on `data`. Gives back that
// error (nullptr after a result); an error sending raises.
ErrorPtr answer(PipeEnd& control, PipeEnd& data, const std::function<QVariant()>& job);

}  // namespace stelvane
