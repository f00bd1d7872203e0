#pragma once
// Starting this very executable in a child role that runs one registered job
// instead of the program. Every executable that starts children calls
// takeOver() first thing in main; jobs are registered by a static
// JobRegistration in the file that defines them.
//
//   static stelvane::JobRegistration reg("demo.echo", [](const QVariantMap& p) {
//       stelvane::printOut(p["text"].toString());
//       return 0;                          // the child's exit status
//   });
//   int main(int argc, char** argv) {
//       if (auto code = stelvane::takeOver(argc, argv)) return *code;
//       ...
//       auto child = stelvane::startChildRole("demo.echo", {{"text", "hi"}});
//       child->wait();
//   }

#include "stelvane/common/threading/childprocess.h"

#include <QVariantMap>
#include <functional>

namespace stelvane {

// A job runs in the child with the payload its starter gave; its return value
// is the child's exit status. An error escaping it is written to the child's
// standard error and makes the status 1.
using ChildJob = std::function<int(const QVariantMap& payload)>;

struct JobRegistration {
    JobRegistration(const QString& id, ChildJob job);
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

// First thing in every main: takes the program's start (takeProgramStart:
// standard descriptors made valid, ignored signals recorded, the running
// image held). Then, in a child started by startChildRole, runs its job and
// gives the exit status to return from main; otherwise nothing, and main goes on.
std::optional<int> takeOver(int argc, char** argv);

// The running executable's own path: the one it was started from, even when
// that file has been replaced or removed since.
QString executablePath();

}  // namespace stelvane
