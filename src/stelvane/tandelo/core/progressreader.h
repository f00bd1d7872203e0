// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reads MAFFT's progress text as it streams and tells how far the run is:
// the stage now running with its counter, an overall fraction that never goes
// back, and the time left once it can be told. Text may arrive in any pieces;
// carriage returns and backspaces are MAFFT's counters rewriting themselves.
//
//   ProgressReader reader(programsForStrategy("ginsi"));
//   reader.feed(chunk);                     // as the child writes it
//   ProgressSnapshot now = reader.snapshot();
//   now.label;          // "Aligning every pair 40 / 120", "Refining, cycle 2"
//   now.fraction;       // 0.31
//   now.timeLeftText(); // "about 2 min left", "no fixed end"
//   reader.finish();    // the run succeeded: 100 %

#include "stelvane/tandelo/core/stagedescriptions.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>
#include <functional>
#include <optional>

namespace stelvane::tandelo {

struct ProgressSnapshot {
    QString stage;  // empty until the first stage opens
    QString label;  // the stage with its counter or cycle
    double fraction = 0;
    double elapsed = 0;                 // seconds since the reader was made
    std::optional<double> secondsLeft;  // to the end, or to refinement when one follows
    bool refining = false;              // open-ended: no time left to tell
    bool refinementFollows = false;
    int cycle = 0;  // the refinement's cycle, from 1

    // "about 40 s left", "about 3 min left, then refining", "no fixed end", or empty.
    QString timeLeftText() const;
};

// "42 s", "3 min 5 s", "1 h 12 min"
QString formatDuration(double seconds);
// "0:42", "12:05", "1:02:03"
QString formatClock(double seconds);

class ProgressReader {
public:
    using Clock = std::function<double()>;  // seconds on a steady clock

    // Each candidate is a program sequence the run may be; the text tells which.
    explicit ProgressReader(const QList<QStringList>& candidates, Clock clock = {});

    void feed(QStringView text);
    void finish();
    ProgressSnapshot snapshot() const;
    // The stages opened so far, in order, of the sequence the text showed.
    QStringList stagesSeen() const;

private:
    struct Track {
        QStringList programs;
        QList<Stage> stages;
        int program = 0;  // index into programs of the one running
        int stage = -1;   // index into stages; -1 before the first opens
        qint64 count = 0, total = 0;
        int cycle = 0, step = 0;
        double enteredAt = 0;  // when the stage opened
        bool dropped = false;
        QStringList seen;
    };

    void token(QStringView text, bool complete);
    void programEnded(Track& track, const QString& program);
    bool heading(Track& track, QStringView line);
    void enter(Track& track, int stage, QStringView line);
    void counter(Track& track, QStringView text);
    double trackFraction(const Track& track, bool fixedOnly) const;
    double secondsLeft(const Track& track, double elapsed, double fixed) const;
    const Track* reported() const;
    void settle();

    Clock clock_;
    double start_ = 0;
    QList<Track> tracks_;
    QString partial_;
    qint64 sequences_ = 0;  // the last "n / N" total: the refinement's steps follow from it
    QHash<QString, QRegularExpression> counters_;  // by the word before the counter
    double fraction_ = 0;
    bool finished_ = false;
};

}  // namespace stelvane::tandelo
