// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// How far a run is, under the log: the stage with its counter, the elapsed
// time and the time left on one line, a bar with the overall fraction under them. MAFFT's text is
// read on the thread that writes it; the widget looks at the reader a few times a second, so its
// cost on the GUI thread does not grow with the log.
//
//   auto* progress = new RunProgress(pane);
//   runner->setStream(progress->follow("ginsi", logStream));   // shows it
//   progress->stop();                                          // hides it
//   progress->passed().stages;   // "Computing distances", "Aligning progressively"

#include "stelvane/common/io/textstream.h"
#include "stelvane/tandelo/core/progresstee.h"
#include "stelvane/tandelo/gui/steadytimeleft.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace stelvane::tandelo {

class RunProgress : public QWidget {
    Q_OBJECT

public:
    static constexpr int refreshMs = 200;
    static constexpr int barRange = 1000;

    // What the last run's progress went through, kept once it has stopped: the
    // display is looked at a few times a second, so a stage may open and close
    // between two looks, and only this record tells every one of them.
    struct Passed {
        QStringList stages;   // every stage the run opened, in order
        QList<int> values;    // the distinct bar values shown, in order
        double fraction = 0;  // how far the run had come when it stopped
    };

    explicit RunProgress(QWidget* parent = nullptr);
    // Follows a new run of `strategyKey`: text written to the returned stream,
    // from any thread, reaches `log` unchanged.
    TextStreamPtr follow(const QString& strategyKey, TextStreamPtr log);
    // Hides; whatever the last run still writes is no longer looked at.
    void stop();
    const ProgressSnapshot& shown() const { return shown_; }
    const Passed& passed() const { return passed_; }

    QLabel* stage = nullptr;
    QProgressBar* bar = nullptr;
    QLabel* time = nullptr;

signals:
    void progressed(const stelvane::tandelo::ProgressSnapshot& now);

private:
    void refresh();

    QTimer timer_;
    SteadyTimeLeft timeLeft_;
    std::shared_ptr<SharedProgress> progress_;
    ProgressSnapshot shown_;
    Passed passed_;
};

}  // namespace stelvane::tandelo
