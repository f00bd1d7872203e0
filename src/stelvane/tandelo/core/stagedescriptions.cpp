// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/stagedescriptions.h"

#include <QHash>

namespace stelvane::tandelo {

namespace {

// Weights from runs of 120 SH3 domains (G-INS-i) and 3,000 P-loop proteins
// (FFT-NS-1): what matters is each stage's share of its program's time, and
// that all-pairs alignment and one refinement cycle cost about the same.
const QHash<QString, QList<Stage>>& descriptions() {
    // Built once, on the first call, and then shared, so the reference returned stays valid. Each
    // entry fills Stage by position: program, name, heading, counter, weight, round, refinement.
    // The leading {} leaves program empty for programStages to fill, and entries that stop at the
    // weight keep round 0 and refinement false. List order matters: both rounds of disttbfast open
    // a stage with "Constructing a UPGMA tree", so the heading alone does not tell them apart.
    static const QHash<QString, QList<Stage>> table{
        {QStringLiteral("disttbfast"),
         {
             {{},
              QStringLiteral("Computing distances"),
              QStringLiteral("Making a distance matrix .."),
              {},
              40,
              1},
             {{},
              QStringLiteral("Building the guide tree"),
              QStringLiteral("Constructing a UPGMA tree"),
              {},
              10,
              1},
             {{},
              QStringLiteral("Aligning progressively"),
              QStringLiteral("Progressive alignment"),
              QStringLiteral("STEP"),
              50,
              1},
             {{},
              QStringLiteral("Computing distances again"),
              QStringLiteral("Making a distance matrix from msa"),
              {},
              10,
              2},
             {{},
              QStringLiteral("Building the guide tree again"),
              QStringLiteral("Constructing a UPGMA tree"),
              {},
              10,
              2},
             {{},
              QStringLiteral("Aligning progressively again"),
              QStringLiteral("Progressive alignment"),
              QStringLiteral("STEP"),
              50,
              2},
         }},
        {QStringLiteral("tbfast"),
         {
             {{},
              QStringLiteral("Aligning every pair"),
              QStringLiteral("All-to-all alignment"),
              {},
              100},
             {{},
              QStringLiteral("Building the guide tree"),
              QStringLiteral("Constructing a UPGMA tree"),
              {},
              3},
             {{},
              QStringLiteral("Aligning progressively"),
              QStringLiteral("Progressive alignment"),
              QStringLiteral("STEP"),
              12},
         }},
        {QStringLiteral("dndpre"),
         {{{}, QStringLiteral("Computing distances from the alignment"), {}, {}, 5}}},
        {QStringLiteral("dvtditr"),
         {
             {{}, QStringLiteral("Weighting the sequences"), {}, {}, 2},
             {{},
              QStringLiteral("Refining"),
              QStringLiteral("Segment"),
              QStringLiteral("STEP"),
              150,
              0,
              true},
         }},
        {QStringLiteral("splittbfast"),
         {{{}, QStringLiteral("Aligning groups"), {}, QStringLiteral("Leaf"), 100}}},
    };
    return table;
}

}  // namespace

// A program missing from the table gives an empty list, not an error, so methodStages simply adds
// nothing for it.
QList<Stage> programStages(const QString& program) {
    QList<Stage> stages = descriptions().value(program);
    // The list is a copy of the table's, so writing the program name here leaves the shared table
    // as it was.
    for (Stage& stage : stages) stage.program = program;
    return stages;
}

// For {"tbfast", "dvtditr"} the result is five stages with weights 100, 3, 12, 2 and 150, in that
// order.
QList<Stage> methodStages(const QStringList& programs) {
    QList<Stage> stages;
    for (const QString& entry : programs) {
        // All that follows the first colon: "1" for "disttbfast:1", empty for "tbfast", and empty
        // means that no stage is dropped.
        const QString rounds = entry.section(QLatin1Char(':'), 1);
        // The number is an upper bound, not a match: "disttbfast:1" keeps three stages,
        // "disttbfast:2" all six. Stages of round 0 pass any bound from 0 up. A suffix that is not
        // a number converts to 0 and would keep only those.
        for (const Stage& stage : programStages(programName(entry)))
            if (rounds.isEmpty() || stage.round <= rounds.toInt()) stages << stage;
    }
    return stages;
}

// An entry without a colon comes back whole, so plain program names pass through unchanged.
QString programName(const QString& entry) {
    return entry.section(QLatin1Char(':'), 0, 0);
}

// The outer list holds alternatives, each inner list the programs of one run in order. The number
// after the colon is the count of rounds that methodStages reads.
QList<QStringList> programsForStrategy(const QString& key) {
    const QStringList progressive{QStringLiteral("disttbfast:1")};
    const QStringList twice{QStringLiteral("disttbfast:2")};
    const QStringList allPairs{QStringLiteral("tbfast"), QStringLiteral("dvtditr")};
    const QStringList iterative{QStringLiteral("disttbfast:2"), QStringLiteral("dndpre"),
                                QStringLiteral("dvtditr")};
    // Filled on the first call from the lists above. In the fallback below, "disttbfast" has no
    // number, so the stages of both its rounds are kept.
    static const QHash<QString, QList<QStringList>> table{
        {QStringLiteral("auto"), {allPairs, progressive}},
        {QStringLiteral("fftns1"), {progressive}},
        {QStringLiteral("fftns2"), {twice}},
        {QStringLiteral("nwns1"), {progressive}},
        {QStringLiteral("nwns2"), {twice}},
        {QStringLiteral("ginsi"), {allPairs}},
        {QStringLiteral("linsi"), {allPairs}},
        {QStringLiteral("einsi"), {allPairs}},
        {QStringLiteral("fftnsi"), {iterative}},
        {QStringLiteral("nwnsi"), {iterative}},
        {QStringLiteral("parttree"), {{QStringLiteral("splittbfast")}}},
    };
    // A strategy not listed may run any of them; the text tells which.
    return table.value(
        key,
        {allPairs, iterative, {QStringLiteral("disttbfast")}, {QStringLiteral("splittbfast")}});
}

}  // namespace stelvane::tandelo
