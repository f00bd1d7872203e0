// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Tells the desktop how a run of the window goes: the fraction on the
// window's task bar entry (the launcher entry API over D-Bus, which KDE and
// others implement) and, when a run of more than a few seconds ends while the
// window is not active, a notification with its outcome. Without a session
// bus, or without a service listening, nothing happens and nothing is said.
//
//   new DesktopSignals(window, progress, runs);   // owned by the window; follows its runs

#include "stelvane/tandelo/core/progressreader.h"
#include "stelvane/tandelo/gui/action.h"

#include <QObject>

namespace stelvane::tandelo {

class Main;
class RunPart;
class RunProgress;

class DesktopSignals : public QObject {
    Q_OBJECT

public:
    static constexpr double notifyAfterSeconds = 5;
    static inline const QString desktopEntry = QStringLiteral("org.stelvane.Tandelo.desktop");

    // `progress` is the window's, which tells how far its run is; `runs` tells what it aligns.
    DesktopSignals(Main* window, RunProgress* progress, const RunPart* runs);

private:
    void progressed(const ProgressSnapshot& now);
    void acted(Action action, const QVariantList& args);
    void update(double fraction, bool visible);
    void notify(const QString& summary, const QString& body);

    Main* window_;
    const RunPart* runs_;
    int sentPermille_ = -1;
    bool sentVisible_ = false;
    double lastElapsed_ = 0;
};

}  // namespace stelvane::tandelo
