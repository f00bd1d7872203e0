#include "stelvane/tandelo/core/scriptoptions.h"

namespace stelvane::tandelo {

namespace {

QStringList texts(const MafftVars& vars, std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) list << vars.text(QString::fromLatin1(name));
    return list;
}

}  // namespace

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

}  // namespace stelvane::tandelo
