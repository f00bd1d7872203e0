// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/desktopsignals.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/threading/errorptr.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/gui/main.h"
#include "stelvane/tandelo/gui/runpart.h"
#include "stelvane/tandelo/gui/runprogress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace stelvane::tandelo {

// Two signals drive everything here: progress snapshots move the task bar entry, and the window's
// actions end it. Each snapshot leaves its elapsed time in lastElapsed_, which acted later uses to
// judge whether the run was long enough for a notification, then sets back to zero for the next
// run. Both paths go through update, which remembers what was last sent and drops repeats. The
// connections have this object as their context, so they end with it.
DesktopSignals::DesktopSignals(Main* window, RunProgress* progress, const RunPart* runs)
    : QObject(window), window_(window), runs_(runs) {
    connect(progress, &RunProgress::progressed, this, &DesktopSignals::progressed);
    connect(window, &Main::actionSignal, this,
            [this](Action action, const QVariantList& args, const QVariantMap&) {
                acted(action, args);
            });
}

void DesktopSignals::progressed(const ProgressSnapshot& now) {
    lastElapsed_ = now.elapsed;
    update(now.fraction, true);
}

void DesktopSignals::acted(Action action, const QVariantList& args) {
    // Other actions must leave the bar and the elapsed time of a run alone.
    if (action != Action::Done && action != Action::Fail && action != Action::Cancel) return;
    // The bar is hidden before the tests below, so short and cancelled runs clear it too.
    update(0, false);
    // The length is that of the last snapshot: 4.8 seconds stays silent, 5.0 counts as long.
    // Without the reset, a run that ends before its first snapshot would be judged by the previous
    // one's time.
    const bool longRun = lastElapsed_ >= notifyAfterSeconds;
    lastElapsed_ = 0;
    if (action == Action::Cancel || !longRun || window_->isActiveWindow()) return;
    if (action == Action::Done) {
        notify(QStringLiteral("Alignment complete."), runs_->analysis().file);
        return;
    }
    // With no arguments, value(0) gives an invalid variant and so a null pointer, which the
    // fallback text covers.
    const ErrorPtr error = args.value(0).value<ErrorPtr>();
    notify(QStringLiteral("The alignment failed."),
           error ? error->message() : QStringLiteral("See the progress log for details."));
}

void DesktopSignals::update(double fraction, bool visible) {
    // The fraction is cut to thousandths: 0.4561 and 0.4569 both give 456, so the second sends
    // nothing. sentPermille_ starts at -1, which no fraction from 0 up can equal, so the first
    // call passes.
    const int permille = int(fraction * 1000);
    // A signal per visible step: the bar moves by tenths of a per cent at most.
    if (permille == sentPermille_ && visible == sentVisible_) return;
    sentPermille_ = permille;
    sentVisible_ = visible;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage message = QDBusMessage::createSignal(
        QStringLiteral("/org/stelvane/Tandelo"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    // The map carries the fraction itself, not the thousandths used for the comparison.
    message << QStringLiteral("application://") + desktopEntry
            << QVariantMap{{QStringLiteral("progress"), fraction},
                           {QStringLiteral("progress-visible"), visible}};
    bus.send(message);
}

void DesktopSignals::notify(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The order and the exact types matter, as D-Bus matches a call by its signature; hence uint
    // and int are spelled out. The 0 replaces no earlier notification, and -1 leaves the display
    // time to the service.
    call << window_->title << uint(0) << QStringLiteral("org.stelvane.Tandelo") << summary << body
         << QStringList() << QVariantMap() << int(-1);
    // No reply awaited: without a notification service the call just fails.
    call.setAutoStartService(false);
    bus.send(call);
}

}  // namespace stelvane::tandelo
