// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The driver of one alignment run, following MAFFT's own driver script step by
// step so that the programs receive exactly the options the `mafft` command
// gives them for the same strategy.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/tandelo/core/additions.h"
#include "stelvane/tandelo/core/alignmentcheck.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/routed.h"
#include "stelvane/tandelo/core/scriptoptions.h"
#include "stelvane/tandelo/core/textfile.h"

#include <QFile>
#include <QLocale>
#include <algorithm>

namespace stelvane::tandelo {

namespace {

bool isDistance(const MafftVars& v, const char* distance) {
    return v.text("distance") == QLatin1String(distance);
}

// All-to-all pairwise alignments by tbfast rather than disttbfast's k-tuple distances.
bool isPairwise(const MafftVars& v) {
    return !isDistance(v, "ktuples") && !isDistance(v, "parttree");
}

// Threads only where MAFFT's result does not depend on them (docs/threads.md): the
// refinement stays single-threaded; tbfast takes at most 16, as `mafft` gives it;
// dndpre and disttbfast's distances take them all.
void settleThreads(MafftVars& v) {
    v.set("numthreadstb", std::min<qlonglong>(v.integer("numthreads"), 16));
    v.set("numthreadsit", 0);
    v.set("nadd", "0");
}

// "auto" picks by the input's size, which countlen tells.
void settleAutomatic(Engine& engine, MafftVars& v) {
    CountLen count;
    routed(engine, QStringLiteral("/dev/null"), v,
           [&] { count = engine.countlen(v.text("infilename")); });
    v.set("fft", 1);
    v.set("cycle", 1);
    if (count.longest < 10000 && count.sequences < 200) {
        v.set("iterate", 1000);
        v.set("distance", "global");
    } else {
        v.set("distance", "ktuples");
    }
}

// Refinement is capped whatever the strategy asks for.
void capIterations(MafftVars& v) {
    const QString parallel = v.text("parallelizationstrategy");
    const int limit =
        parallel == QLatin1String("BESTFIRST") || parallel == QLatin1String("BAATARI0") ? 254 : 16;
    v.set("iteratelimit", limit);
    if (v.integer("iterate") > limit) v.set("iterate", limit);
}

// Two sequences make one guide tree enough; very many make refinement impossible.
void settleForCount(MafftVars& v) {
    if (v.integer("cycle") <= 1 && v.integer("iterate") <= 1) return;
    const qint64 records = countRecords(v.text("infilename"));
    if (records == 2) v.set("cycle", 1);
    if (v.integer("cycle") > 3) v.set("cycle", 3);
    if (records > 60000 && v.integer("iterate") > 1)
        throw ValueError(
            QStringLiteral("Too many sequences (%1) for iterative refinement: choose a "
                           "progressive method, such as FFT-NS-2 or PartTree.")
                .arg(records));
}

// Option strings that do not depend on the input.
void setFixedOptions(MafftVars& v) {
    v.set("rnaopt", "  ");
    v.set("rnaoptit", " -F ");
    v.set("model", v.text("sbstmodel") + v.text("kappa") + v.text("fmodel") + v.text("nmodel"));
}

// The tree and distance outputs; false when the node tree was asked for
// together with refinement, which ends the driver.
bool settleTreeOutput(MafftVars& v) {
    if (v.integer("nodeout") == 1) {
        if (v.integer("iterate") > 0) {
            printOut(
                QStringLiteral("The --nodeout option supports only progressive method "
                               "(--maxiterate 0) for now.\n"));
            return false;
        }
        v.set("treeoutopt", "-^");
        v.set("parttreeoutopt", "-t");
    } else {
        v.set("treeoutopt", v.integer("treeout") == 1 ? "-t" : " ");
        v.set("parttreeoutopt", v.integer("treeout") == 1 ? "-t" : " ");
    }
    if (v.integer("distout") == 1) v.set("distoutopt", "-y");
    return true;
}

// The distance's parameters, the generalised affine scores and the passes of
// disttbfast and tbfast.
void settleDistance(MafftVars& v) {
    if (!isPairwise(v)) {
        v.set("localparam", "");
        v.set("weighti", QVariant(0.0));
        if (isDistance(v, "parttree") && v.integer("groupsize") > -1) v.set("cycle", 1);
    } else {
        v.set("localparam",
              QStringLiteral("-l ") +
                  QString::number(v.real("weighti"), 'g', QLocale::FloatingPointShortest));
        if (v.integer("cycle") > 1) v.set("cycle", 1);
    }
    if (isDistance(v, "localgenaf")) {
        v.set("aof", "0.000");
        v.set("laof", "0.0");
        v.set("lexp", "0.0");
        v.set("usenaivepairscore", "-Z");
    }
    v.set("param_fft", v.integer("fft") == 1 ? " -F " : " ");
    if (isDistance(v, "ktuples") && v.integer("fragment") == 0)
        v.set("cycledisttbfast", std::max<qlonglong>(v.integer("cycle"), 1));
    else
        v.set("cycledisttbfast", 1);
}

// The name of the strategy actually run, as MAFFT composes it.
QString strategyName(MafftVars& v) {
    QString name = isDistance(v, "global")       ? QStringLiteral("G-")
                   : isDistance(v, "local")      ? QStringLiteral("L-")
                   : isDistance(v, "multi")      ? QStringLiteral("Multi-")
                   : isDistance(v, "localgenaf") ? QStringLiteral("E-")
                   : v.integer("fft") == 1       ? QStringLiteral("FFT-")
                                                 : QStringLiteral("NW-");
    if (v.real("weighti") > 0) name += QLatin1Char('I');
    name += QStringLiteral("NS-");
    const QString cycle = QString::number(v.integer("cycle"));
    name += v.integer("iterate") > 0    ? QStringLiteral("i")
            : isDistance(v, "parttree") ? QStringLiteral("PartTree-") + cycle
            : v.integer("fragment") == 1 && QFile::exists(kAddFile) ? QStringLiteral("fragment")
                                                                    : cycle;
    v.set("strategy", name);
    v.set("explanation", "Not available.");
    v.set("performance", "Not tested.");
    return name;
}

// The programs, each alignment checked before anything builds on it.
void align(Engine& engine, const MafftVars& v, const QString& directory) {
    const QString null = QStringLiteral("/dev/null");
    const QString pre = QStringLiteral("pre");
    const auto check = [&] { checkAlignment(v.text("infilename"), pre, directory); };
    if (v.integer("fragment") != 0 && QFile::exists(kAddFile)) {
        addFragments(engine, v);
        check();
    } else if (isDistance(v, "parttree")) {
        const OptionSet options = splittbfastOptions(v);
        routed(engine, pre, v, [&] { engine.splittbfast(options); });
        check();
    } else if (isPairwise(v)) {
        const OptionSet options = tbfastOptions(v);
        routed(engine, null, v, [&] { engine.tbfast(options); });
        check();
    } else if (v.integer("fragment") == 0) {
        const OptionSet options = disttbfastOptions(v);
        routed(engine, pre, v, [&] { engine.disttbfast(options); });
        check();
    }
    if (v.integer("iterate") > 0) {
        if (isDistance(v, "ktuples")) {
            const OptionSet distances = dndpreOptions(v);
            routed(engine, null, v, [&] { engine.dndpre(distances); });
        }
        const OptionSet options = dvtditrOptions(v);
        routed(engine, null, v, [&] { engine.dvtditr(options); });
        check();
    }
}

}  // namespace

void MultipleSequenceAlignment::_script(Engine& engine) {
    MafftVars& v = vars;
    settleThreads(v);
    if (v.integer("auto") != 0) settleAutomatic(engine, v);
    settleAddition(engine, v);
    v.set("gopdist", v.get("gop"));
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
    printOut(QStringLiteral("Explanation: %1\n").arg(v.text("explanation")));
    printOut(QStringLiteral("Performance: %1\n").arg(v.text("performance")));
    results = target;
    strategy = name;
    printOut(QStringLiteral("Results: %1\n").arg(results));
}

}  // namespace stelvane::tandelo
