// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/runsettings.h"

#include "stelvane/common/errors.h"

namespace stelvane::tandelo {

namespace {

// Carries a run's settings to a map of names and values and back, and sets those that follow from
// the method. One list of members serves both directions: saving inserts each converted member,
// loading looks each name up and converts the value to the member's type. The method and the
// distance travel as words and are looked up again on arrival. The progress destination stays off
// the list, since only a path can be carried, and each direction handles it by itself.
const QString kProgress = QStringLiteral("progressfile");

// Every setting that travels, each under its name once: the one list both
// directions of the copy walk.
template <class Settings, class Visit>
void eachSetting(Settings& s, Visit&& visit) {
    // Settings is deduced const when saving and plain when loading, so one list hands out members
    // to read or to fill. The names are the keys both processes must agree on. A name listed twice
    // would be counted twice in fromVariant and could hide an unknown one.
    visit("method", s.method);
    visit("addfile", s.additions.addfile);
    visit("fragment", s.additions.fragment);
    visit("keeplength", s.additions.keeplength);
    visit("adjustdirection", s.additions.adjustdirection);
    visit("numthreads", s.numthreads);
    visit("threadsGiven", s.threadsGiven);
    visit("memoryAvailable", s.memoryAvailable);
    visit("distance", s.distance);
    visit("fft", s.fft);
    visit("cycle", s.cycle);
    visit("iterate", s.iterate);
    visit("parallelizationstrategy", s.parallelizationstrategy);
    visit("nodeout", s.nodeout);
    visit("treeout", s.treeout);
    visit("distout", s.distout);
    visit("infilename", s.infilename);
    visit("gop", s.gop);
    visit("aof", s.aof);
    visit("gexp", s.gexp);
    visit("pggop", s.pggop);
    visit("pgexp", s.pgexp);
    visit("pgaof", s.pgaof);
    visit("lgop", s.lgop);
    visit("lexp", s.lexp);
    visit("laof", s.laof);
    visit("LGOP", s.LGOP);
    visit("LEXP", s.LEXP);
    visit("partsize", s.partsize);
    visit("groupsize", s.groupsize);
    visit("spfactor", s.spfactor);
    visit("unalignlevel", s.unalignlevel);
    visit("minimumweight", s.minimumweight);
    visit("fixthreshold", s.fixthreshold);
    visit("weighti", s.weighti);
    visit("tuplesize", s.tuplesize);
    visit("maxanchorseparation", s.maxanchorseparation);
    visit("npickup", s.npickup);
    visit("randomseed", s.randomseed);
    visit("usenaivepairscore", s.usenaivepairscore);
    visit("sbstmodel", s.sbstmodel);
    visit("kappa", s.kappa);
    visit("fmodel", s.fmodel);
    visit("nmodel", s.nmodel);
    visit("seqtype", s.seqtype);
    visit("algopt", s.algopt);
    visit("algoptit", s.algoptit);
    visit("treealg", s.treealg);
    visit("termgapopt", s.termgapopt);
    visit("treeinopt", s.treeinopt);
    visit("distoutopt", s.distoutopt);
    visit("memopt", s.memopt);
    visit("weightopt", s.weightopt);
    visit("legacygapopt", s.legacygapopt);
    visit("mergearg", s.mergearg);
    visit("outnum", s.outnum);
    visit("addarg", s.addarg);
    visit("add2ndhalfarg", s.add2ndhalfarg);
    visit("addsinglearg", s.addsinglearg);
    visit("scoreoutarg", s.scoreoutarg);
    visit("focusarg", s.focusarg);
    visit("anchoropt", s.anchoropt);
    visit("partorderopt", s.partorderopt);
    visit("splitopt", s.splitopt);
    visit("parttreeoutopt", s.parttreeoutopt);
    visit("oneiterationopt", s.oneiterationopt);
    visit("bunkatsuopt", s.bunkatsuopt);
    visit("scorecalcopt", s.scorecalcopt);
    visit("numthreadstb", s.numthreadstb);
    visit("numthreadsit", s.numthreadsit);
    visit("nadd", s.nadd);
    visit("iteratelimit", s.iteratelimit);
    visit("gopdist", s.gopdist);
    visit("rnaopt", s.rnaopt);
    visit("rnaoptit", s.rnaoptit);
    visit("model", s.model);
    visit("treeoutopt", s.treeoutopt);
    visit("localparam", s.localparam);
    visit("param_fft", s.param_fft);
    visit("cycledisttbfast", s.cycledisttbfast);
}

// A pointer means nothing in another process, so the key goes instead; method must not be null.
QVariant toValue(const Method* method) {
    return method->key;
}
QVariant toValue(Distance distance) {
    return distanceWord(distance);
}
// For a method or a distance the overloads above win, since a plain function is preferred to an
// equally good template.
template <class T>
QVariant toValue(const T& value) {
    return QVariant::fromValue(value);
}

ValueError refused(const QString& what, const QString& name, const QVariant& value) {
    return ValueError(QStringLiteral("Unknown %1 %2 for the run setting %3")
                          .arg(what, quoted(value.toString()), quoted(name)));
}

// An unknown key throws before the settings are returned, which keeps the rule that a run's method
// is never null.
void fromValue(const QString& name, const QVariant& value, const Method*& method) {
    method = findMethod(value.toString());
    if (!method) throw refused(QStringLiteral("method"), name, value);
}
void fromValue(const QString& name, const QVariant& value, Distance& distance) {
    const auto named = distanceNamed(value.toString());
    if (!named) throw refused(QStringLiteral("distance"), name, value);
    distance = *named;
}
template <class T>
void fromValue(const QString&, const QVariant& value, T& field) {
    // Qt converts a value of another kind, so the text 16 fills an int with 16; what it cannot
    // convert becomes a default-made T.
    field = value.value<T>();
}

}  // namespace

void RunSettings::applyMethod() {
    // Leaves before distance is dereferenced, so each method other than auto must carry one.
    if (method->isAuto()) return;
    distance = *method->distance;
    fft = method->fft;
    cycle = method->cycle;
    // A negative iterate in the method leaves the value already set.
    if (method->iterate >= 0) iterate = method->iterate;
}

QVariantMap RunSettings::toVariant() const {
    QVariantMap data;
    eachSetting(*this, [&](const char* name, const auto& field) {
        data.insert(QString::fromLatin1(name), toValue(field));
    });
    if (const auto* path = std::get_if<QString>(&progressfile)) data.insert(kProgress, *path);
    return data;
}

RunSettings RunSettings::fromVariant(const QVariantMap& data) {
    RunSettings settings;
    // Set in both cases, because a new RunSettings starts with a path of its own: without the
    // empty target, a run that had no path to send would arrive with that default.
    settings.progressfile = data.contains(kProgress)
                                ? RedirectTarget(data.value(kProgress).toString())
                                : RedirectTarget();
    // Counts the entries that were recognised. Keys in the map are distinct, so the count falls
    // short of its size only when some name is unknown: three entries with two recognised give 2
    // against 3.
    qsizetype known = data.contains(kProgress) ? 1 : 0;
    eachSetting(settings, [&](const char* name, auto& field) {
        const QString key = QString::fromLatin1(name);
        // A name the map lacks keeps its default, so a partial map is accepted.
        if (const auto it = data.constFind(key); it != data.constEnd()) {
            fromValue(key, *it, field);
            ++known;
        }
    });
    if (known != data.size()) {
        // Runs only to find which name to report; the map is sorted, so it is the first unknown
        // one by key.
        for (auto it = data.cbegin(); it != data.cend(); ++it) {
            bool found = it.key() == kProgress;
            eachSetting(settings, [&](const char* name, auto&) {
                found = found || it.key() == QLatin1String(name);
            });
            if (!found)
                throw ValueError(
                    QStringLiteral("No run setting is named %1").arg(quoted(it.key())));
        }
    }
    return settings;
}

}  // namespace stelvane::tandelo
