// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Work for the thread pool whose result is wanted on the GUI thread, and only
// while nothing newer was asked for: starting again, cancel() or the task's
// destruction drop what the earlier work still delivers. The work itself
// runs to its end unless it looks at its ticket.
//
//   LatestTask load(window);
//   load.start<QString>(
//       [path](const LatestTask::Ticket& ticket) { return readText(path, ticket); },
//       [this](QString text) { show(text); },               // on window's thread
//       [this](std::exception_ptr error) { report(error); });
//   load.cancel();                                          // nothing reaches show

#include <QObject>
#include <QPointer>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace stelvane {

class LatestTask {
public:
    // What the work may look at: whether its result is still wanted, and a
    // way to say how far it is (delivered queued to the progress function).
    class Ticket {
    public:
        bool stale() const;
        void progress(qint64 done, qint64 total) const;

    private:
        friend class LatestTask;
        struct Shared;
        std::shared_ptr<Shared> shared;
        quint64 number = 0;
    };

    explicit LatestTask(QObject* context);
    ~LatestTask();
    LatestTask(const LatestTask&) = delete;
    LatestTask& operator=(const LatestTask&) = delete;

    template <class R>
    void start(std::function<R(const Ticket&)> work, std::function<void(R)> done,
               std::function<void(std::exception_ptr)> failed) {
        auto result = std::make_shared<std::optional<R>>();
        launch([work = std::move(work), result](const Ticket& t) { result->emplace(work(t)); },
               [done = std::move(done), result] { done(std::move(**result)); }, std::move(failed));
    }
    void cancel();
    // Work started and its outcome not yet delivered or dropped.
    bool busy() const { return busy_; }
    // Called on the context's thread with what the latest work reported.
    std::function<void(qint64 done, qint64 total)> onProgress;

private:
    void launch(std::function<void(const Ticket&)> work, std::function<void()> done,
                std::function<void(std::exception_ptr)> failed);

    std::shared_ptr<Ticket::Shared> shared_;
    bool busy_ = false;
};

}  // namespace stelvane
