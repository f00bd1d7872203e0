// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The settings of one alignment run: the method, the additions, and MAFFT's
// own driver variables under their names in its driver script, each of the
// kind the engine receives. A setting is a member: one that does not exist
// cannot be written, and a misspelt name does not compile.
//
//   RunSettings s;                     // every default; the method is auto
//   s.method = findMethod("ginsi");    // chosen at the edge, never null
//   s.applyMethod();                   // the driver: iterate 1000, distance global
//   s.iterate = 16;
//   s.gop;                             // "1.53"
//   RunSettings::fromVariant(s.toVariant()) == s;   // the child's copy

#include "stelvane/common/io/redirect.h"
#include "stelvane/tandelo/core/methods.h"

#include <QString>
#include <QVariantMap>
#include <climits>

namespace stelvane::tandelo {

// An inclusive range of whole numbers a setting may take.
struct Bounds {
    int low = INT_MIN;
    int high = INT_MAX;
    constexpr bool holds(int value) const { return value >= low && value <= high; }
};

// Sequences added to an existing alignment (--add, --addfragments) and DNA/RNA
// turned where it was given the wrong way round (--adjustdirection).
struct AddedSequences {
    QString addfile;  // the sequences to add; empty: nothing is added
    bool fragment = false;
    bool keeplength = false;
    bool adjustdirection = false;
    bool operator==(const AddedSequences&) const = default;
};

struct RunSettings {
    static constexpr Bounds kThreads{0, INT_MAX};  // numthreads; 0 runs single-threaded

    // Chosen at the edge (the window's buttons, tandelo-align's -s, the
    // programmatic entry's parameter tree); never null.
    const Method* method = &methods().front();
    AddedSequences additions;
    int numthreads = 0;  // as in MAFFT's script; the analysis sets its own
    // The driver gives fewer where the memory available is short, unless the
    // count was asked for (--threads). `memoryAvailable`, when not 0, stands for
    // the memory the machine and the cgroup leave.
    bool threadsGiven = false;
    qint64 memoryAvailable = 0;

    // The strategy rule, applied by the run: the method's variables (distance,
    // fft, cycle, iterate) are set and nothing else; auto sets none, for the
    // driver decides by the input's size.
    void applyMethod();

    // Run control; the method sets the first four.
    Distance distance = Distance::Ktuples;
    int fft = 1;
    int cycle = 2;
    int iterate = 0;
    QString parallelizationstrategy = QStringLiteral("BAATARI2");
    bool nodeout = false;
    bool treeout = false;
    bool distout = false;
    QString infilename;  // set before every run

    // Values passed to the engine as they are.
    QString gop = QStringLiteral("1.53");
    QString aof = QStringLiteral("0.000");
    int gexp = 0;
    QString pggop = QStringLiteral("-2.00");
    QString pgexp = QStringLiteral("-0.10");
    QString pgaof = QStringLiteral("0.10");
    QString lgop = QStringLiteral("-2.00");
    QString lexp = QStringLiteral("-0.100");
    QString laof = QStringLiteral("0.1");
    QString LGOP = QStringLiteral("-6.00");
    QString LEXP = QStringLiteral("-0.000");
    int partsize = 50;
    int groupsize = -1;
    QString spfactor = QStringLiteral("100.0");
    QString unalignlevel = QStringLiteral("0.0");
    QString minimumweight = QStringLiteral("0.00001");
    QString fixthreshold = QStringLiteral("0.0");
    double weighti = 2.7;  // 0 or more; more than 0 adds "I" to the strategy's name
    int tuplesize = 6;
    int maxanchorseparation = 1000;
    int npickup = 0;
    int randomseed = 0;
    QString usenaivepairscore;

    // Option strings, blanks included.
    QString sbstmodel = QStringLiteral(" -b 62 ");
    QString kappa = QStringLiteral(" ");
    QString fmodel = QStringLiteral(" ");
    QString nmodel = QStringLiteral(" ");
    QString seqtype = QStringLiteral("  ");
    QString algopt = QStringLiteral("  ");
    QString algoptit = QStringLiteral("  ");
    QString treealg = QStringLiteral(" -X 0.1 ");
    QString termgapopt = QStringLiteral(" -O ");
    QString treeinopt = QStringLiteral("  ");
    QString distoutopt = QStringLiteral(" ");
    QString memopt = QStringLiteral(" ");
    QString weightopt = QStringLiteral(" ");
    QString legacygapopt = QStringLiteral(" ");
    QString mergearg = QStringLiteral(" ");
    QString outnum = QStringLiteral(" ");
    QString addarg = QStringLiteral(" ");
    QString add2ndhalfarg = QStringLiteral(" ");
    QString addsinglearg = QStringLiteral(" ");
    QString scoreoutarg = QStringLiteral(" ");
    QString focusarg = QStringLiteral(" ");
    QString anchoropt = QStringLiteral("");
    QString partorderopt = QStringLiteral(" -x ");
    QString splitopt = QStringLiteral("  ");
    QString parttreeoutopt = QStringLiteral(" ");
    QString oneiterationopt = QStringLiteral(" ");
    QString bunkatsuopt = QStringLiteral(" ");
    QString scorecalcopt = QStringLiteral(" ");

    // Set by the driver as it settles the run.
    int numthreadstb = 0;
    int numthreadsit = 0;
    QString nadd = QStringLiteral("0");
    int iteratelimit = 16;
    QString gopdist;
    QString rnaopt;
    QString rnaoptit;
    QString model;
    QString treeoutopt;
    QString localparam;
    QString param_fft;
    int cycledisttbfast = 1;

    // Where the engine's standard error goes: a path, an open stream, or nothing.
    RedirectTarget progressfile = QStringLiteral("/dev/stderr");

    // Every setting for another process, under its name; an open progress
    // stream cannot travel and arrives as nothing. fromVariant refuses a name
    // it does not know, an unknown method or distance (ValueError, with the name).
    QVariantMap toVariant() const;
    static RunSettings fromVariant(const QVariantMap& data);

    bool operator==(const RunSettings&) const = default;
};

}  // namespace stelvane::tandelo
