// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What MAFFT's programs print while they work, as data: each program's stages
// in order, the line that opens each, the counter that measures it and its
// share of a typical run. A method is the sequence of programs it runs, so a
// new method needs no code, only its programs' descriptions.
//
//   QList<Stage> stages = methodStages({"tbfast", "dvtditr"});   // G-INS-i
//   stages[0].name;      // "Aligning every pair"
//   programsForStrategy("auto");   // {{"tbfast", "dvtditr"}, {"disttbfast:1"}}

#include <QList>
#include <QString>
#include <QStringList>

namespace stelvane::tandelo {

struct Stage {
    QString program;  // the MAFFT program that prints it
    QString name;     // what the person is told: "Computing distances"
    // The start of the line that opens the stage; empty: it opens when its
    // program starts (the program's first stage only).
    QString heading;
    // The word before its counter ("STEP 12 / 119", "Leaf 3 / 120"); empty for
    // a bare "12 / 120".
    QString counter;
    double weight = 1;  // share of a typical run's time, in one unit for all programs
    // A program that repeats its stages numbers each repetition (disttbfast's
    // "Progressive alignment 1/2"); a run that says it makes fewer drops the rest.
    int round = 0;
    // Iterates until the alignment stops changing: counted in cycles, no fixed end.
    bool refinement = false;
};

// The stages of one program; empty for a program not described.
QList<Stage> programStages(const QString& program);
// The stages of a method, its programs' stages in the order it runs them. An
// entry "disttbfast:1" keeps the program's stages of its first round only.
QList<Stage> methodStages(const QStringList& programs);
// The program an entry names: "disttbfast" for "disttbfast:1".
QString programName(const QString& entry);
// The program sequences a strategy may run: one, or for a strategy that
// decides by the input ("auto") each it may choose.
QList<QStringList> programsForStrategy(const QString& key);

}  // namespace stelvane::tandelo
