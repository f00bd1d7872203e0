// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Unix signals delivered as a Qt signal on the thread that made the notifier.
// The handler only writes the signal's number to a pipe, so whatever reacts
// to it runs as ordinary code, outside the handler.
//
//   SignalNotifier stop({SIGTERM, SIGHUP, SIGINT});
//   QObject::connect(&stop, &SignalNotifier::raised, [](int number) { ... });
//
// A signal that was ignored when the program started (nohup, say) stays
// ignored. At most one notifier lives at a time. For a window's event loop;
// a command-line program wants EndingSignals.

#include <QList>
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace stelvane {

class SignalNotifier : public QObject {
    Q_OBJECT

public:
    // RuntimeError when another notifier lives, FileError when the pipe cannot be made.
    [[nodiscard]] explicit SignalNotifier(const QList<int>& numbers, QObject* parent = nullptr);
    // Puts back the dispositions it found.
    ~SignalNotifier() override;

signals:
    void raised(int number);

private:
    void receive();

    QList<int> _handled;
    std::unique_ptr<QSocketNotifier> _notifier;
};

}  // namespace stelvane
