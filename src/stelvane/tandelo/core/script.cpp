// The driver of one alignment run, following MAFFT's own driver script step by
// step so that the programs receive exactly the options the `mafft` command
// gives them for the same strategy.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"

#include <QFileInfo>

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

QStringList texts(const MafftVars& vars, std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) list << vars.text(QString::fromLatin1(name));
    return list;
}

OptionSet tbfastOptions(const MafftVars& v) {
    OptionSet pair;
    pair.add("i", v.text("infilename"))
        .add("u", v.text("unalignlevel"))
        .add("C", OptionValue{v.integer("numthreads")})
        .add("g", v.text("pgexp"))
        .add("f", v.text("pggop"))
        .add("Q", v.text("spfactor"))
        .add("h", v.text("pgaof"))
        .add("A");
    pair.merge(convertOptions(texts(v, {"localparam", "seqtype", "model", "focusarg"})));

    OptionSet set;
    set.add("i", v.text("infilename"))
        .add("pair", std::make_shared<const OptionSet>(std::move(pair)))
        .add("W", v.text("minimumweight"))
        .add("V", "-" + v.text("gopdist"))
        .add("s", v.text("unalignlevel"))
        .add("C", OptionValue{v.integer("numthreadstb")})
        .add("f", "-" + v.text("gop"))
        .add("Q", v.text("spfactor"))
        .add("h", v.text("aof"));
    QStringList strings{QStringLiteral("-+ ") + QString::number(v.integer("iterate"))};
    strings << texts(
        v, {"legacygapopt", "mergearg", "outnum", "addarg", "add2ndhalfarg", "rnaopt", "weightopt",
            "treeinopt", "treeoutopt", "distoutopt", "seqtype", "model", "param_fft", "localparam",
            "algopt", "treealg", "scoreoutarg", "focusarg"});
    return set.merge(convertOptions(strings));
}

OptionSet disttbfastOptions(const MafftVars& v) {
    OptionSet set;
    set.add("i", v.text("infilename"))
        .add("q", OptionValue{v.integer("npickup")})
        .add("E", OptionValue{v.integer("cycledisttbfast")})
        .add("V", "-" + v.text("gopdist"))
        .add("s", v.text("unalignlevel"))
        .add("W", OptionValue{v.integer("tuplesize")})
        .add("C",
             QStringLiteral("%1-%2").arg(v.integer("numthreads")).arg(v.integer("numthreadstb")))
        .add("g", OptionValue{v.integer("gexp")})
        .add("f", "-" + v.text("gop"))
        .add("Q", v.text("spfactor"))
        .add("h", v.text("aof"))
        .add("x", OptionValue{v.integer("maxanchorseparation")});
    return set.merge(convertOptions(
        texts(v, {"legacygapopt", "mergearg", "termgapopt", "outnum", "addarg", "add2ndhalfarg",
                  "memopt", "weightopt", "treeinopt", "distoutopt", "seqtype", "model", "param_fft",
                  "algopt", "treealg", "scoreoutarg", "anchoropt", "oneiterationopt"})));
}

OptionSet dvtditrOptions(const MafftVars& v) {
    OptionSet set;
    set.add("i", "pre")
        .add("W", v.text("minimumweight"))
        .add("E", v.text("fixthreshold"))
        .add("s", v.text("unalignlevel"))
        .add("C", OptionValue{v.integer("numthreadsit")})
        .add("t", OptionValue{v.integer("randomseed")})
        .add("z", 50)
        .add("f", "-" + v.text("gop"))
        .add("Q", v.text("spfactor"))
        .add("h", v.text("aof"))
        .add("I", OptionValue{v.integer("iterate")})
        .add("p", v.text("parallelizationstrategy"))
        .add("K", v.text("nadd"));
    return set.merge(
        convertOptions(texts(v, {"bunkatsuopt", "legacygapopt", "mergearg", "outnum", "rnaoptit",
                                 "memopt", "scorecalcopt", "localparam", "seqtype", "model",
                                 "weightopt", "treeinopt", "algoptit", "treealg", "scoreoutarg"})));
}

// MAFFT's programs exit 0 with an empty alignment when they find no sequence.
void requireAlignment() {
    if (QFileInfo(QStringLiteral("pre")).size() == 0)
        throw ValueError(QStringLiteral(
            "MAFFT found no sequence in the input. A FASTA file gives each sequence a "
            "header line starting with \">\"; check that the input is FASTA."));
}

}  // namespace

void MultipleSequenceAlignment::_script(Engine& engine) {
    MafftVars& v = vars;
    const QString null = QStringLiteral("/dev/null");
    v.set("numthreadstb", v.get("numthreads"));
    v.set("numthreadsit", v.get("numthreads"));
    v.set("nadd", "0");

    if (v.integer("auto") != 0) {
        CountLen count;
        routed(engine, null, v, [&] { count = engine.countlen(v.text("infilename")); });
        v.set("fft", 1);
        v.set("cycle", 1);
        if (count.longest < 10000 && count.sequences < 200) {
            v.set("iterate", 1000);
            v.set("distance", "global");
        } else {
            v.set("distance", "ktuples");
        }
    }
    v.set("gopdist", v.get("gop"));

    const QString parallel = v.text("parallelizationstrategy");
    const int limit =
        parallel == QLatin1String("BESTFIRST") || parallel == QLatin1String("BAATARI0") ? 254 : 16;
    v.set("iteratelimit", limit);
    if (v.integer("iterate") > limit) v.set("iterate", limit);

    v.set("rnaopt", "  ");
    v.set("rnaoptit", " -F ");
    v.set("model", v.text("sbstmodel") + v.text("kappa") + v.text("fmodel") + v.text("nmodel"));

    if (v.integer("nodeout") == 1) {
        if (v.integer("iterate") > 0) {
            printOut(
                QStringLiteral("The --nodeout option supports only progressive method "
                               "(--maxiterate 0) for now.\n"));
            return;
        }
        v.set("treeoutopt", "-^");
    } else {
        v.set("treeoutopt", v.integer("treeout") == 1 ? "-t" : " ");
    }
    if (v.integer("distout") == 1) v.set("distoutopt", "-y");

    const bool global = v.text("distance") == QLatin1String("global");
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
    if (!global && v.integer("fragment") == 0) v.set("cycledisttbfast", 1);

    QString name = global                  ? QStringLiteral("G-")
                   : v.integer("fft") == 1 ? QStringLiteral("FFT-")
                                           : QStringLiteral("NW-");
    if (v.real("weighti") > 0) name += QLatin1Char('I');
    name += QStringLiteral("NS-");
    name += v.integer("iterate") > 0 ? QStringLiteral("i") : QString::number(v.integer("cycle"));
    v.set("strategy", name);
    v.set("explanation", "Not available.");
    v.set("performance", "Not tested.");

    if (global) {
        const OptionSet options = tbfastOptions(v);
        routed(engine, null, v, [&] { engine.tbfast(options); });
        requireAlignment();
    } else if (v.integer("fragment") == 0) {
        const OptionSet options = disttbfastOptions(v);
        routed(engine, QStringLiteral("pre"), v, [&] { engine.disttbfast(options); });
        requireAlignment();
    }
    if (v.integer("iterate") > 0) {
        const OptionSet options = dvtditrOptions(v);
        routed(engine, null, v, [&] { engine.dvtditr(options); });
    }

    printOut(QStringLiteral("Strategy: %1\n").arg(name));
    printOut(QStringLiteral("Explanation: %1\n").arg(v.text("explanation")));
    printOut(QStringLiteral("Performance: %1\n").arg(v.text("performance")));
    results = target;
    strategy = name;
    printOut(QStringLiteral("Results: %1\n").arg(results));
}

}  // namespace stelvane::tandelo
