// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/scriptoptions.h"

namespace stelvane::tandelo {

namespace {

QStringList texts(const MafftVars& vars, std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) list << vars.text(QString::fromLatin1(name));
    return list;
}

}  // namespace

namespace {

// The pairwise section: its scores and the pairwise algorithm of the distance.
OptionSet pairOptions(const MafftVars& v) {
    const QString distance = v.text("distance");
    OptionSet pair;
    pair.add("i", v.text("infilename"))
        .add("u", v.text("unalignlevel"))
        .add("C", OptionValue{v.integer("numthreads")});
    if (distance == QLatin1String("global")) {
        pair.add("g", v.text("pgexp"))
            .add("f", v.text("pggop"))
            .add("Q", v.text("spfactor"))
            .add("h", v.text("pgaof"))
            .add("A");
    } else {
        pair.add("g", v.text("lexp"))
            .add("f", v.text("lgop"))
            .add("Q", v.text("spfactor"))
            .add("h", v.text("laof"));
        if (distance == QLatin1String("local"))
            pair.add("L");
        else
            pair.add("O", v.text("LGOP")).add("E", v.text("LEXP")).add("N");
    }
    return pair.merge(convertOptions(
        texts(v, {"localparam", "seqtype", "model", "usenaivepairscore", "focusarg"})));
}

}  // namespace

OptionSet tbfastOptions(const MafftVars& v) {
    OptionSet set;
    set.add("i", v.text("infilename"))
        .add("pair", std::make_shared<const OptionSet>(pairOptions(v)))
        .add("W", v.text("minimumweight"))
        .add("V", "-" + v.text("gopdist"))
        .add("s", v.text("unalignlevel"))
        .add("C", OptionValue{v.integer("numthreadstb")})
        .add("f", "-" + v.text("gop"))
        .add("Q", v.text("spfactor"))
        .add("h", v.text("aof"));
    QStringList strings{QStringLiteral("-+ ") + QString::number(v.integer("iterate"))};
    // Local and generalised affine alignments keep the terminal gaps' own option.
    const bool global = v.text("distance") == QLatin1String("global");
    strings << texts(v, {"legacygapopt", "mergearg"});
    if (!global) strings << v.text("termgapopt");
    strings << texts(v, {"outnum", "addarg", "add2ndhalfarg", "rnaopt", "weightopt", "treeinopt",
                         "treeoutopt", "distoutopt", "seqtype", "model", "param_fft", "localparam",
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

OptionSet dndpreOptions(const MafftVars& v) {
    OptionSet set;
    set.add("i", "pre").add("M", 2).add("C", OptionValue{v.integer("numthreads")});
    return set.merge(convertOptions(texts(v, {"seqtype", "model"})));
}

OptionSet splittbfastOptions(const MafftVars& v) {
    OptionSet set;
    set.add("i", v.text("infilename"))
        .add("f", "-" + v.text("gop"))
        .add("Q", v.text("spfactor"))
        .add("h", v.text("aof"))
        .add("p", OptionValue{v.integer("partsize")})
        .add("s", OptionValue{v.integer("groupsize")});
    return set.merge(convertOptions(
        texts(v, {"legacygapopt", "algopt", "splitopt", "partorderopt", "parttreeoutopt", "memopt",
                  "seqtype", "model", "treealg", "outnum"})));
}

}  // namespace stelvane::tandelo
