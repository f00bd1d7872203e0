// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Runs one registered process job (processjob.h) in a child role that keeps
// standard streams of its own, relayed as runRelayed relays a program's: a
// stream with a descriptor is handed it, any other gets the text as it comes.
// The job's answer comes back as a Process runner's does (childoutcome.h);
// a failure the child also says on its standard error, as the program would.
//
//   ChildSpec setup;  setup.ownProcessGroup = true;
//   const RelayedJob run = runRelayedJob({"demo.add", {2, 3}}, setup, out, err);
//   if (run.outcome.kind == ChildOutcome::Kind::Result) use(run.outcome.result);

#include "stelvane/common/process/childoutcome.h"
#include "stelvane/common/process/processjob.h"
#include "stelvane/common/process/relayedrun.h"

namespace stelvane {

struct RelayedJob {
    RelayOutcome relay;    // how the child ended, and what options asked to keep
    ChildOutcome outcome;  // its answer
};

// KeyError for a job this program has not registered, TypeError for a job
// that cannot travel, FileError when the child cannot be started or followed.
// `options.start` is this function's own.
RelayedJob runRelayedJob(const ProcessJob& job, const ChildSpec& setup, const TextStreamPtr& out,
                         const TextStreamPtr& err, RelayOptions options = {});

}  // namespace stelvane
