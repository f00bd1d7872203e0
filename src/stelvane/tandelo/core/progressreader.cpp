// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/progressreader.h"

#include <QRegularExpression>
#include <QSet>
#include <chrono>
#include <cmath>

namespace stelvane::tandelo {

namespace {

// An estimate from the first seconds or the first per cent says little.
constexpr double kEstimateAfterSeconds = 2;
// Also the least share of the current stage that secondsLeft needs before it goes by that stage's
// own pace.
constexpr double kEstimateAfterFraction = 0.02;
// Refinement stops when a cycle changes nothing, usually after a few: each
// cycle is taken to do half of what is left, and the bar waits below its end.
constexpr double kRefinementCycleShare = 0.5;
constexpr double kRefinementCeiling = 0.95;

// Steady, so setting the system clock does not disturb elapsed times; only differences between two
// readings mean anything.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Every described stage's heading: a line that opens a stage some other
// sequence has shows that a sequence without it is not the one running.
const QSet<QString>& knownHeadings() {
    static const QSet<QString> headings = [] {
        QSet<QString> all;
        for (const QString& program :
             {QStringLiteral("disttbfast"), QStringLiteral("tbfast"), QStringLiteral("dndpre"),
              QStringLiteral("dvtditr"), QStringLiteral("splittbfast")})
            for (const Stage& stage : programStages(program))
                if (!stage.heading.isEmpty()) all.insert(stage.heading);
        return all;
    }();
    return headings;
}

// Every string starts with the empty string, so an empty heading has to be refused first or it
// would match each line.
bool opens(QStringView line, const QString& heading) {
    return !heading.isEmpty() && line.trimmed().startsWith(heading);
}

}  // namespace

// Each candidate gets its own track, and all tracks follow the same text side by side until
// something in it rules one out. An empty clock falls back to steadySeconds.
ProgressReader::ProgressReader(const QList<QStringList>& candidates, Clock clock)
    : clock_(clock ? std::move(clock) : Clock(steadySeconds)), start_(clock_()) {
    for (const QStringList& programs : candidates) {
        Track track;
        for (const QString& entry : programs) track.programs << programName(entry);
        track.stages = methodStages(programs);
        tracks_.append(track);
    }
}

void ProgressReader::feed(QStringView text) {
    if (finished_) return;
    // A first stage without a heading is never announced, so the first output of any kind enters
    // it.
    for (Track& track : tracks_)
        if (track.stage < 0 && !track.stages.isEmpty() && track.stages[0].heading.isEmpty() &&
            !text.isEmpty())
            enter(track, 0, {});
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        partial_ += text.mid(from, i - from);
        token(partial_, true);
        partial_.clear();
        from = i + 1;
    }
    // The rest waits for the next call, since a chunk may end anywhere. Reading it early below
    // does not use it up: it passes through token again once ended, which does no harm because
    // counts and steps do not go back within a stage.
    partial_ += text.mid(from);
    partial_.remove(QLatin1Char('\b'));
    // A counter written after its carriage return stays unended until the
    // next one; taken now unless it may still be growing ("STEP 12 / 11").
    if (!partial_.isEmpty() && !partial_.back().isDigit()) token(partial_, false);
    settle();
}

// From here on feed ignores text and snapshot gives only the elapsed time and the full fraction.
void ProgressReader::finish() {
    finished_ = true;
    fraction_ = 1;
}

void ProgressReader::token(QStringView raw, bool complete) {
    const QString text = raw.toString().remove(QLatin1Char('\b'));
    // The optional hyphenated part makes "tbfast-pair (aa) Version" yield "tbfast-pair", not
    // "pair".
    static const QRegularExpression trailer(
        QStringLiteral("(?<![A-Za-z])([a-z][a-z0-9]*(?:-[a-z]+)?) \\((?:aa|nuc)\\) Version"));
    const auto ended = complete ? trailer.match(text) : QRegularExpressionMatch();
    for (Track& track : tracks_) {
        if (track.dropped) continue;
        if (complete && !ended.hasMatch() && heading(track, text)) continue;
        // Read before the program is ended, which may enter the next stage; a counter on this line
        // would otherwise be credited to that stage.
        counter(track, text);
        if (ended.hasMatch()) programEnded(track, ended.captured(1));
    }
    static const QRegularExpression total(QStringLiteral("^\\s*(\\d+)\\s*/\\s*(\\d+)"));
    // trackFraction derives the steps in a refinement cycle from this total.
    if (const auto m = total.match(text); m.hasMatch()) sequences_ = m.captured(2).toLongLong();
    // Keep one sequence to report even when the text fits none.
    bool alive = false;
    for (const Track& track : tracks_) alive = alive || !track.dropped;
    if (!alive && !tracks_.isEmpty()) tracks_.first().dropped = false;
}

void ProgressReader::programEnded(Track& track, const QString& program) {
    // Searched from the current program onwards, so programs already ended are not matched again.
    const int at = track.programs.indexOf(program, track.program);
    if (at < 0) {
        // Another sequence's program (not an inner one such as "tbfast-pair").
        if (!programStages(program).isEmpty()) track.dropped = true;
        return;
    }
    track.program = at + 1;
    // Everything up to the next program's first stage is done.
    int next = 0;
    while (next < track.stages.size() &&
           track.programs.indexOf(track.stages[next].program) < track.program)
        ++next;
    if (next == track.stages.size()) {
        track.stage = track.stages.size() - 1;
        track.count = track.total = 1;
        return;
    }
    // Stage next - 1 at 1 / 1 means that everything before next is done while next waits for its
    // heading. If next is 0, the stage is -1: nothing has begun.
    track.stage = next - 1;
    track.count = track.total = 1;
    if (track.stages[next].heading.isEmpty()) enter(track, next, {});
}

// Looks only at stages ahead, so stages jumped over count as done. A known heading that matches
// none of them drops the track, even one this track has already passed.
bool ProgressReader::heading(Track& track, QStringView line) {
    for (int i = track.stage + 1; i < track.stages.size(); ++i) {
        if (!opens(line, track.stages[i].heading)) continue;
        enter(track, i, line);
        return true;
    }
    for (const QString& known : knownHeadings())
        if (opens(line, known)) track.dropped = true;
    return false;
}

void ProgressReader::enter(Track& track, int index, QStringView line) {
    const Stage& stage = track.stages[index];
    track.program = std::max<int>(track.program, track.programs.indexOf(stage.program));
    track.stage = index;
    track.enteredAt = clock_();
    // A total of 0 means no counter has been read in this stage yet.
    track.count = track.total = 0;
    track.cycle = track.step = 0;
    track.seen << stage.name;
    // "Progressive alignment 1/1...": the rounds this run makes.
    static const QRegularExpression rounds(QStringLiteral("(\\d+)/(\\d+)"));
    if (stage.round == 0) return;
    if (const auto m = rounds.match(line); m.hasMatch()) {
        const int last = m.captured(2).toInt();
        // A heading with "1/1" removes this program's later rounds, so their weight no longer
        // holds the fraction down. Going from the end keeps the indices still to be visited valid.
        for (int i = track.stages.size() - 1; i > index; --i)
            if (track.stages[i].program == stage.program && track.stages[i].round > last)
                track.stages.removeAt(i);
    }
}

void ProgressReader::counter(Track& track, QStringView text) {
    if (track.stage < 0) return;
    const Stage& stage = track.stages[track.stage];
    if (stage.refinement) {
        static const QRegularExpression step(QStringLiteral("STEP\\s+(\\d+)-(\\d+)-\\d"));
        if (const auto m = step.match(text); m.hasMatch()) {
            const int cycle = m.captured(1).toInt(), at = m.captured(2).toInt();
            // Ordered by cycle, then step: 2-1 follows 1-40, but a late 1-41 after it is ignored.
            if (cycle > track.cycle || (cycle == track.cycle && at > track.step))
                track.cycle = cycle, track.step = at;
        }
        return;
    }
    // One compiled pattern is kept per counter prefix; "STEP" reads "STEP 12 / 110" as count 12 of
    // 110.
    auto pattern = counters_.find(stage.counter);
    if (pattern == counters_.end())
        pattern = counters_.insert(
            stage.counter, QRegularExpression(QStringLiteral("^\\s*%1\\s*(\\d+)\\s*/\\s*(\\d+)")
                                                  .arg(QRegularExpression::escape(stage.counter))));
    if (const auto m = pattern->match(text); m.hasMatch()) {
        track.count = std::max(track.count, m.captured(1).toLongLong());
        track.total = m.captured(2).toLongLong();
    }
}

// The earliest candidate still in the running wins, so the order of candidates is an order of
// preference.
const ProgressReader::Track* ProgressReader::reported() const {
    for (const Track& track : tracks_)
        if (!track.dropped) return &track;
    return nullptr;
}

// Weighted share of the work: earlier stages count in full, the current one in part. With
// fixedOnly, refinement is left out of both sums, as its length is not known ahead.
double ProgressReader::trackFraction(const Track& track, bool fixedOnly) const {
    double done = 0, all = 0;
    for (int i = 0; i < track.stages.size(); ++i) {
        const Stage& stage = track.stages[i];
        if (fixedOnly && stage.refinement) continue;
        all += stage.weight;
        if (i < track.stage) done += stage.weight;
        if (i != track.stage) continue;
        if (stage.refinement) {
            // With 11 sequences a cycle has 10 steps, so cycle 2 at step 5 is 1.5 cycles and a
            // share of 1 - 0.5^1.5, about 0.65. The minimum of 1 avoids dividing by zero.
            const double steps = std::max<qint64>(1, sequences_ - 1);
            const double cycles = std::max(0, track.cycle - 1) + std::min(1.0, track.step / steps);
            const double share = 1 - std::pow(kRefinementCycleShare, cycles);
            done += stage.weight * std::min(kRefinementCeiling, share);
        } else if (track.total > 0) {
            done += stage.weight * std::min(1.0, double(track.count) / double(track.total));
        }
    }
    return all > 0 ? done / all : 0;
}

// The maximum keeps the bar from moving back when a track is dropped and another, less advanced
// one is reported.
void ProgressReader::settle() {
    if (const Track* track = reported())
        fraction_ = std::max(fraction_, std::min(1.0, trackFraction(*track, false)));
}

ProgressSnapshot ProgressReader::snapshot() const {
    ProgressSnapshot now;
    now.elapsed = clock_() - start_;
    now.fraction = fraction_;
    const Track* track = reported();
    if (finished_ || !track || track->stage < 0) return now;
    const Stage& stage = track->stages[track->stage];
    now.stage = stage.name;
    now.refining = stage.refinement;
    // Tells the caller that secondsLeft does not cover the whole run, since refinement is left out
    // of it.
    for (int i = track->stage + 1; i < track->stages.size(); ++i)
        now.refinementFollows = now.refinementFollows || track->stages[i].refinement;
    if (stage.refinement) {
        now.cycle = std::max(1, track->cycle);
        now.label = QStringLiteral("%1, cycle %2").arg(stage.name).arg(now.cycle);
        return now;
    }
    now.label = track->total > 0 ? QStringLiteral("%1 %2 / %3")
                                       .arg(stage.name)
                                       .arg(std::min(track->count, track->total))
                                       .arg(track->total)
                                 : stage.name;
    const double fixed = trackFraction(*track, true);
    if (now.elapsed >= kEstimateAfterSeconds && fixed >= kEstimateAfterFraction && fixed < 1)
        now.secondsLeft = secondsLeft(*track, now.elapsed, fixed);
    return now;
}

// The stage at work finishes at its own pace; the stages after it take their
// typical shares at the pace of the run so far.
double ProgressReader::secondsLeft(const Track& track, double elapsed, double fixed) const {
    double all = 0, later = 0;
    for (int i = 0; i < track.stages.size(); ++i) {
        if (track.stages[i].refinement) continue;
        all += track.stages[i].weight;
        if (i > track.stage) later += track.stages[i].weight;
    }
    // Needs fixed above zero, which snapshot checks. With 10 s elapsed, fixed 0.25 and weights
    // summing to 40, 10 units are done at 1 s each.
    const double perWeight = elapsed / (fixed * all);
    const double share = track.total > 0 ? std::min(1.0, double(track.count) / track.total) : 0;
    const double inStage = clock_() - track.enteredAt;
    // Half done after 6 s leaves 6 s. Below the threshold the stage's typical weight is used,
    // which also avoids dividing by a zero share.
    const double stageLeft = share >= kEstimateAfterFraction && inStage > 0
                                 ? inStage * (1 - share) / share
                                 : track.stages[track.stage].weight * (1 - share) * perWeight;
    return stageLeft + later * perWeight;
}

// Holds only stages that were entered, so any jumped over are missing.
QStringList ProgressReader::stagesSeen() const {
    const Track* track = reported();
    return track ? track->seen : QStringList();
}

}  // namespace stelvane::tandelo
