// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The driver of one alignment run, following MAFFT's own driver script step by
// step so that the programs receive exactly the options the `mafft` command
// gives them for the same strategy.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/tandelo/core/additions.h"
#include "stelvane/tandelo/core/alignmentcheck.h"
#include "stelvane/tandelo/core/memoryestimate.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/routed.h"
#include "stelvane/tandelo/core/scriptoptions.h"
#include "stelvane/tandelo/core/textfile.h"

#include <QFile>
#include <QLocale>
#include <algorithm>

namespace stelvane::tandelo {

namespace {

// All-to-all pairwise alignments by tbfast rather than disttbfast's k-tuple distances.
bool isPairwise(const RunSettings& v) {
    return v.distance != Distance::Ktuples && v.distance != Distance::PartTree;
}

// Threads only where MAFFT's result does not depend on them (docs/threads.md): the
// refinement stays single-threaded; tbfast takes at most 16, as `mafft` gives it;
// dndpre and disttbfast's distances take them all. Unless the count was asked for,
// only as many as the memory available holds.
void settleThreads(RunSettings& v) {
    // splittbfast takes none: no need to count.
    if (v.distance != Distance::PartTree) v.numthreads = runThreads(v, countRecords(v.infilename));
    v.numthreadstb = std::min(v.numthreads, 16);
    v.numthreadsit = 0;
    v.nadd = "0";
}

// "auto" picks by the input's size, which countlen tells.
void settleAutomatic(Engine& engine, RunSettings& v) {
    CountLen count;
    routed(QStringLiteral("/dev/null"), v,
           [&](const EngineStreams& to) { count = engine.countlen(v.infilename, to); });
    v.fft = 1;
    v.cycle = 1;
    if (count.longest < kAutoLongest && count.sequences < kAutoSequences) {
        v.iterate = 1000;
        v.distance = Distance::Global;
    } else {
        v.distance = Distance::Ktuples;
    }
}

// Refinement is capped whatever the strategy asks for.
void capIterations(RunSettings& v) {
    const QString parallel = v.parallelizationstrategy;
    const int limit =
        parallel == QLatin1String("BESTFIRST") || parallel == QLatin1String("BAATARI0") ? 254 : 16;
    v.iteratelimit = limit;
    if (v.iterate > limit) v.iterate = limit;
}

// Two sequences make one guide tree enough; very many make refinement impossible.
void settleForCount(RunSettings& v) {
    if (v.cycle <= 1 && v.iterate <= 1) return;
    const qint64 records = countRecords(v.infilename);
    if (records == 2) v.cycle = 1;
    if (v.cycle > 3) v.cycle = 3;
    if (records > 60000 && v.iterate > 1)
        throw ValueError(
            QStringLiteral("Too many sequences (%1) for iterative refinement: choose a "
                           "progressive method, such as FFT-NS-2 or PartTree.")
                .arg(records));
}

// Option strings that do not depend on the input.
void setFixedOptions(RunSettings& v) {
    v.rnaopt = "  ";
    v.rnaoptit = " -F ";
    v.model = v.sbstmodel + v.kappa + v.fmodel + v.nmodel;
}

// The tree and distance outputs; false when the node tree was asked for
// together with refinement, which ends the driver.
bool settleTreeOutput(RunSettings& v) {
    if (v.nodeout) {
        if (v.iterate > 0) {
            printOut(
                QStringLiteral("The --nodeout option supports only progressive method "
                               "(--maxiterate 0) for now.\n"));
            return false;
        }
        v.treeoutopt = "-^";
        v.parttreeoutopt = "-t";
    } else {
        v.treeoutopt = v.treeout ? "-t" : " ";
        v.parttreeoutopt = v.treeout ? "-t" : " ";
    }
    if (v.distout) v.distoutopt = "-y";
    return true;
}

// The distance's parameters, the generalised affine scores and the passes of
// disttbfast and tbfast.
void settleDistance(RunSettings& v) {
    if (!isPairwise(v)) {
        v.localparam = "";
        v.weighti = 0.0;
        if (v.distance == Distance::PartTree && v.groupsize > -1) v.cycle = 1;
    } else {
        v.localparam =
            QStringLiteral("-l ") + QString::number(v.weighti, 'g', QLocale::FloatingPointShortest);
        if (v.cycle > 1) v.cycle = 1;
    }
    if (v.distance == Distance::LocalGenaf) {
        v.aof = "0.000";
        v.laof = "0.0";
        v.lexp = "0.0";
        v.usenaivepairscore = "-Z";
    }
    v.param_fft = v.fft == 1 ? " -F " : " ";
    if (v.distance == Distance::Ktuples && !v.additions.fragment)
        v.cycledisttbfast = std::max(v.cycle, 1);
    else
        v.cycledisttbfast = 1;
}

// The name of the strategy actually run, as MAFFT composes it.
QString strategyName(const RunSettings& v) {
    QString name = v.distance == Distance::Global       ? QStringLiteral("G-")
                   : v.distance == Distance::Local      ? QStringLiteral("L-")
                   : v.distance == Distance::Multi      ? QStringLiteral("Multi-")
                   : v.distance == Distance::LocalGenaf ? QStringLiteral("E-")
                   : v.fft == 1                         ? QStringLiteral("FFT-")
                                                        : QStringLiteral("NW-");
    if (v.weighti > 0) name += QLatin1Char('I');
    name += QStringLiteral("NS-");
    const QString cycle = QString::number(v.cycle);
    name += v.iterate > 0                                     ? QStringLiteral("i")
            : v.distance == Distance::PartTree                ? QStringLiteral("PartTree-") + cycle
            : v.additions.fragment && QFile::exists(kAddFile) ? QStringLiteral("fragment")
                                                              : cycle;
    return name;
}

// The programs, each alignment checked before anything builds on it.
void align(Engine& engine, const RunSettings& v, const QString& directory) {
    const QString null = QStringLiteral("/dev/null");
    const QString pre = QStringLiteral("pre");
    const auto check = [&] { checkAlignment(v.infilename, pre, directory); };
    if (v.additions.fragment && QFile::exists(kAddFile)) {
        addFragments(engine, v);
        check();
    } else if (v.distance == Distance::PartTree) {
        const OptionSet options = splittbfastOptions(v);
        routed(pre, v, [&](const EngineStreams& to) { engine.splittbfast(options, to); });
        check();
    } else if (isPairwise(v)) {
        const OptionSet options = tbfastOptions(v);
        routed(null, v, [&](const EngineStreams& to) { engine.tbfast(options, to); });
        check();
    } else if (!v.additions.fragment) {
        const OptionSet options = disttbfastOptions(v);
        routed(pre, v, [&](const EngineStreams& to) { engine.disttbfast(options, to); });
        check();
    }
    if (v.iterate > 0) {
        if (v.distance == Distance::Ktuples) {
            const OptionSet distances = dndpreOptions(v);
            routed(null, v, [&](const EngineStreams& to) { engine.dndpre(distances, to); });
        }
        const OptionSet options = dvtditrOptions(v);
        routed(null, v, [&](const EngineStreams& to) { engine.dvtditr(options, to); });
        check();
    }
}

}  // namespace

void MultipleSequenceAlignment::_script(Engine& engine) {
    RunSettings& v = settings;
    v.applyMethod();
    if (v.method->isAuto()) settleAutomatic(engine, v);
    settleThreads(v);
    settleAddition(engine, v);
    v.gopdist = v.gop;
    capIterations(v);
    settleForCount(v);
    setFixedOptions(v);
    if (!settleTreeOutput(v)) return;
    settleDistance(v);
    const QString name = strategyName(v);
    adjustDirection(engine, v);
    align(engine, v, target);

    // The report; the results are recorded only once the run is complete.
    printOut(QStringLiteral("Strategy: %1\n").arg(name));
    printOut(QStringLiteral("Explanation: Not available.\n"));
    printOut(QStringLiteral("Performance: Not tested.\n"));
    results = target;
    strategy = name;
    printOut(QStringLiteral("Results: %1\n").arg(results));
}

}  // namespace stelvane::tandelo
