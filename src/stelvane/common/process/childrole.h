// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Starting this very executable in a child role that runs one registered job
// instead of the program. Every executable that starts children registers its
// layers' jobs and then calls takeOver() first thing in main.
//
//   int main(int argc, char** argv) {
//       stelvane::registerChildJob("demo.echo", [](const QVariantMap& p) {
//           stelvane::printOut(p["text"].toString());
//           return 0;                      // the child's exit status
//       });
//       if (auto code = stelvane::takeOver(argc, argv)) return *code;
//       ...
//       auto child = stelvane::startChildRole("demo.echo", {{"text", "hi"}});
//       child->wait();
//   }

#include "stelvane/common/errors.h"
#include "stelvane/common/process/childprocess.h"

#include <QVariantMap>
#include <functional>

namespace stelvane {

// A job runs in the child with the payload its starter gave; its return value
// is the child's exit status. An error escaping it is written to the child's
// standard error and makes the status 1.
using ChildJob = std::function<int(const QVariantMap& payload)>;

// A library registers its jobs from a function the program's main calls (one
// per layer): a static object in a static library registers only when the
// linker happens to keep its file.
void registerChildJob(const QString& id, ChildJob job);

// The same as a static object, for a program's own files (tests, probes).
struct JobRegistration {
    JobRegistration(const QString& id, ChildJob job) { registerChildJob(id, std::move(job)); }
};

// Starts this executable in the child role for the job `id`. The payload
// travels in an inherited memory file; `setup` sets the standard streams and
// the further descriptors the child inherits (its program and arguments are ours).
[[nodiscard]] std::unique_ptr<ChildProcess> startChildRole(const QString& id,
                                                           const QVariantMap& payload,
                                                           ChildSpec setup = {});

// The same for another executable of this family (an installed build, say),
// which must know the job; this process need not.
[[nodiscard]] std::unique_ptr<ChildProcess> startChildRoleOf(const QString& executable,
                                                             const QString& id,
                                                             const QVariantMap& payload,
                                                             ChildSpec setup = {});

// First thing in every main, once the layers have registered their jobs:
// takes the program's start (takeProgramStart: standard descriptors made
// valid, ignored signals recorded, the running image held) and registers the
// toolkit's own jobs. Then, in a child started by startChildRole, runs its job
// and gives the exit status to return from main; otherwise nothing, and main goes on.
std::optional<int> takeOver(int argc, char** argv);

// In a child: says `error` on standard error as the program itself would
// ("NAME: message"), for the child is the program to its user. Never raises.
void sayChildFailure(const Error& error) noexcept;

// The running executable's own path: the one it was started from, even when
// that file has been replaced or removed since.
QString executablePath();

}  // namespace stelvane
