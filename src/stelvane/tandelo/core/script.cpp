// The driver of one alignment run, following MAFFT's own driver script step by
// step so that the programs receive exactly the options the `mafft` command
// gives them for the same strategy.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/tandelo/core/alignmentcheck.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/scriptoptions.h"

#include <QLocale>
#include <algorithm>

namespace stelvane::tandelo {

namespace {

// Standard output to `out`, standard error to the progress destination, for one call.
template <class Call>
void routed(Engine& engine, const RedirectTarget& out, const MafftVars& vars, Call call) {
    redirect(engine, QStringLiteral("stdout"), out, QStringLiteral("w"), [&](TextStreamPtr) {
        redirect(engine, QStringLiteral("stderr"), vars.progressfile, QStringLiteral("a"),
                 [&](TextStreamPtr) { call(); });
    });
}

bool isGlobal(const MafftVars& v) {
    return v.text("distance") == QLatin1String("global");
}

// Threads only where MAFFT's result does not depend on them (docs/threads.md): the
// refinement stays single-threaded; tbfast takes at most 16, as `mafft` gives it.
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
    } else {
        v.set("treeoutopt", v.integer("treeout") == 1 ? "-t" : " ");
    }
    if (v.integer("distout") == 1) v.set("distoutopt", "-y");
    return true;
}

// The distance's parameters and disttbfast's pass count.
void settleDistance(MafftVars& v) {
    if (v.text("distance") == QLatin1String("ktuples")) {
        v.set("cycle", 1);
        v.set("localparam", "");
        v.set("weighti", QVariant(0.0));
    } else {
        v.set("localparam",
              QStringLiteral("-l ") +
                  QString::number(v.real("weighti"), 'g', QLocale::FloatingPointShortest));
        if (v.integer("cycle") > 1) v.set("cycle", 1);
    }
    v.set("param_fft", " -F ");
    if (!isGlobal(v) && v.integer("fragment") == 0) v.set("cycledisttbfast", 1);
}

// The name of the strategy actually run, as MAFFT composes it.
QString strategyName(MafftVars& v) {
    QString name = isGlobal(v)             ? QStringLiteral("G-")
                   : v.integer("fft") == 1 ? QStringLiteral("FFT-")
                                           : QStringLiteral("NW-");
    if (v.real("weighti") > 0) name += QLatin1Char('I');
    name += QStringLiteral("NS-");
    name += v.integer("iterate") > 0 ? QStringLiteral("i") : QString::number(v.integer("cycle"));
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
    if (isGlobal(v)) {
        const OptionSet options = tbfastOptions(v);
        routed(engine, null, v, [&] { engine.tbfast(options); });
        check();
    } else if (v.integer("fragment") == 0) {
        const OptionSet options = disttbfastOptions(v);
        routed(engine, pre, v, [&] { engine.disttbfast(options); });
        check();
    }
    if (v.integer("iterate") > 0) {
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
    v.set("gopdist", v.get("gop"));
    capIterations(v);
    setFixedOptions(v);
    if (!settleTreeOutput(v)) return;
    settleDistance(v);
    const QString name = strategyName(v);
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
