// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/mafftvars.h"

#include "stelvane/common/errors.h"
#include "stelvane/tandelo/core/methods.h"

namespace stelvane::tandelo {

namespace {
// Keeps the variables of one run in a map from name to QVariant. The constructor fills in the
// defaults and then lets the strategy's method overwrite a few of them; the typed getters all go
// through get(). The progress target lives outside the map and joins it under this key only in
// toVariant(), from where fromVariant() takes it out again.
const QString kProgress = QStringLiteral("progressfile");
}

MafftVars::MafftVars(const QString& strategy) {
    // Makes a qlonglong, the kind that set() stores for an int, so a default and a value set later
    // agree in kind.
    const auto whole = [](qlonglong n) { return QVariant(n); };
    const auto text = [](const char* t) { return QVariant(QString::fromLatin1(t)); };
    values_ = {
        // Run control.
        {"auto", whole(0)},
        {"distance", text("ktuples")},
        {"fft", whole(1)},
        {"cycle", whole(2)},
        {"iterate", whole(0)},
        {"fragment", whole(0)},
        {"addfile", text("")},
        {"keeplength", whole(0)},
        {"adjustdirection", whole(0)},
        {"parallelizationstrategy", text("BAATARI2")},
        {"nodeout", whole(0)},
        {"treeout", whole(0)},
        {"distout", whole(0)},
        // Input and threads ("infilename" is set before every run).
        {"infilename", QVariant()},
        {"numthreads", whole(0)},
        // Values passed to the engine directly.
        {"gop", text("1.53")},
        {"aof", text("0.000")},
        {"gexp", whole(0)},
        {"pggop", text("-2.00")},
        {"pgexp", text("-0.10")},
        {"pgaof", text("0.10")},
        {"lgop", text("-2.00")},
        {"lexp", text("-0.100")},
        {"laof", text("0.1")},
        {"LGOP", text("-6.00")},
        {"LEXP", text("-0.000")},
        {"partsize", whole(50)},
        {"groupsize", whole(-1)},
        {"spfactor", text("100.0")},
        {"unalignlevel", text("0.0")},
        {"minimumweight", text("0.00001")},
        {"fixthreshold", text("0.0")},
        {"weighti", QVariant(2.7)},
        {"tuplesize", whole(6)},
        {"maxanchorseparation", whole(1000)},
        {"npickup", whole(0)},
        {"randomseed", whole(0)},
        {"usenaivepairscore", QVariant()},
        // Option strings, blanks included.
        {"sbstmodel", text(" -b 62 ")},
        {"kappa", text(" ")},
        {"fmodel", text(" ")},
        {"nmodel", text(" ")},
        {"seqtype", text("  ")},
        {"algopt", text("  ")},
        {"algoptit", text("  ")},
        {"treealg", text(" -X 0.1 ")},
        {"termgapopt", text(" -O ")},
        {"treeinopt", text("  ")},
        {"distoutopt", text(" ")},
        {"memopt", text(" ")},
        {"weightopt", text(" ")},
        {"legacygapopt", text(" ")},
        {"mergearg", text(" ")},
        {"outnum", text(" ")},
        {"addarg", text(" ")},
        {"add2ndhalfarg", text(" ")},
        {"addsinglearg", text(" ")},
        {"scoreoutarg", text(" ")},
        {"focusarg", text(" ")},
        {"anchoropt", text("")},
        {"partorderopt", text(" -x ")},
        {"splitopt", text("  ")},
        {"parttreeoutopt", text(" ")},
        {"oneiterationopt", text(" ")},
        {"bunkatsuopt", text(" ")},
        {"scorecalcopt", text(" ")},
    };
    // Must come after the defaults, which would otherwise overwrite what the method sets.
    if (!strategy.isNull()) update_from_params(strategy);
}

void MafftVars::update_from_params(const QString& strategy) {
    const Method* method = findMethod(strategy);
    if (!method) return;
    // Returns before the other variables, so those of a method applied earlier stay: "linsi" and
    // then "auto" leaves iterate at 1000.
    if (method->isAuto()) {
        set("auto", 1);
        return;
    }
    set("auto", 0);
    set("fft", method->fft);
    set("cycle", method->cycle);
    // A negative count leaves the variable alone: "fftns1" on a new record keeps the default 0,
    // but after "ginsi" it keeps 1000.
    if (method->iterate >= 0) set("iterate", method->iterate);
    set("distance", method->distance);
}

// The reference points into the record, so a later set() of the same name changes what it shows. A
// variable that is present without a value, such as "infilename" at first, does not throw but
// gives an invalid QVariant.
const QVariant& MafftVars::get(const QString& name) const {
    const auto it = values_.constFind(name);
    if (it == values_.constEnd()) throw KeyError(name);
    return *it;
}

QString MafftVars::text(const QString& name) const {
    return get(name).toString();
}
// Converts rather than checks the kind: a text that is no whole number gives 0, so integer("gop")
// is 0 by default while real("gop") is 1.53.
qlonglong MafftVars::integer(const QString& name) const {
    return get(name).toLongLong();
}
double MafftVars::real(const QString& name) const {
    return get(name).toDouble();
}

QVariantMap MafftVars::toVariant() const {
    QVariantMap data;
    for (auto it = values_.cbegin(); it != values_.cend(); ++it) data.insert(it.key(), it.value());
    // For a target other than a path the key is left out, and its absence is what fromVariant()
    // reads as nothing.
    if (const auto* path = std::get_if<QString>(&progressfile)) data.insert(kProgress, *path);
    return data;
}

MafftVars MafftVars::fromVariant(const QVariantMap& data) {
    MafftVars vars;
    // Drops the defaults, so the record holds just the variables in the data; get() throws for one
    // that did not come along.
    vars.values_.clear();
    // The member starts out as a path, which would otherwise stand in for a target that was not
    // sent.
    vars.progressfile = {};
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (it.key() == kProgress)
            vars.progressfile = it.value().toString();
        else
            vars.values_.insert(it.key(), it.value());
    }
    return vars;
}

}  // namespace stelvane::tandelo
