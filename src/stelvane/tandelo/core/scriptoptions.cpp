// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/scriptoptions.h"

namespace stelvane::tandelo {

namespace {

// The pairwise section: its scores and the pairwise algorithm of the distance.
OptionSet pairOptions(const RunSettings& v) {
    const Distance distance = v.distance;
    OptionSet pair;
    // This set becomes the value of tbfast's pair option, so its letters are apart from the outer
    // ones. C is the full thread count here and the capped one there: with numthreads 40, the
    // driver's settings give 40 here and 16 outside.
    pair.add("i", v.infilename)
        .add("u", v.unalignlevel)
        .add("C", OptionValue{qlonglong(v.numthreads)});
    if (distance == Distance::Global) {
        pair.add("g", v.pgexp).add("f", v.pggop).add("Q", v.spfactor).add("h", v.pgaof).add("A");
    } else {
        // Every distance but Global starts from the local scores. For LocalGenaf the driver has
        // already set lexp and laof to 0.0, so g and h go out as zero, and the gap scores of its
        // own follow as O and E.
        pair.add("g", v.lexp).add("f", v.lgop).add("Q", v.spfactor).add("h", v.laof);
        if (distance == Distance::Local)
            pair.add("L");
        else
            pair.add("O", v.LGOP).add("E", v.LEXP).add("N");
    }
    // localparam and model are empty until the driver fills them, so the settings must be settled
    // before this is called.
    return pair.merge(convertOptions(
        QStringList{v.localparam, v.seqtype, v.model, v.usenaivepairscore, v.focusarg}));
}

}  // namespace

OptionSet tbfastOptions(const RunSettings& v) {
    OptionSet set;
    // gop and gopdist are held without a sign, so the minus is put on here: 1.53 goes out as
    // -1.53. The pair section's pggop and lgop hold their own minus and pass unchanged.
    set.add("i", v.infilename)
        .add("pair", std::make_shared<const OptionSet>(pairOptions(v)))
        .add("W", v.minimumweight)
        .add("V", "-" + v.gopdist)
        .add("s", v.unalignlevel)
        .add("C", OptionValue{qlonglong(v.numthreadstb)})
        .add("f", "-" + v.gop)
        .add("Q", v.spfactor)
        .add("h", v.aof);
    // The driver has capped iterate by now: a method's 1000 arrives as 16 under the default
    // parallelization strategy, giving "-+ 16".
    QStringList strings{QStringLiteral("-+ ") + QString::number(v.iterate)};
    // Local and generalised affine alignments keep the terminal gaps' own option.
    const bool global = v.distance == Distance::Global;
    strings << QStringList{v.legacygapopt, v.mergearg};
    if (!global) strings << v.termgapopt;
    strings << QStringList{v.outnum,    v.addarg,    v.add2ndhalfarg, v.rnaopt,
                           v.weightopt, v.treeinopt, v.treeoutopt,    v.distoutopt,
                           v.seqtype,   v.model,     v.param_fft,     v.localparam,
                           v.algopt,    v.treealg,   v.scoreoutarg,   v.focusarg};
    return set.merge(convertOptions(strings));
}

OptionSet disttbfastOptions(const RunSettings& v) {
    OptionSet set;
    // Both thread counts share one value, numthreads first: 40 and 16 make "40-16". E takes
    // cycledisttbfast rather than cycle, which the driver keeps at 1 or more.
    set.add("i", v.infilename)
        .add("q", OptionValue{qlonglong(v.npickup)})
        .add("E", OptionValue{qlonglong(v.cycledisttbfast)})
        .add("V", "-" + v.gopdist)
        .add("s", v.unalignlevel)
        .add("W", OptionValue{qlonglong(v.tuplesize)})
        .add("C", QStringLiteral("%1-%2").arg(v.numthreads).arg(v.numthreadstb))
        .add("g", OptionValue{qlonglong(v.gexp)})
        .add("f", "-" + v.gop)
        .add("Q", v.spfactor)
        .add("h", v.aof)
        .add("x", OptionValue{qlonglong(v.maxanchorseparation)});
    // localparam is not passed: the driver empties it for k-tuple distances, the case in which it
    // runs this program.
    return set.merge(convertOptions(QStringList{
        v.legacygapopt, v.mergearg, v.termgapopt, v.outnum, v.addarg, v.add2ndhalfarg, v.memopt,
        v.weightopt, v.treeinopt, v.distoutopt, v.seqtype, v.model, v.param_fft, v.algopt,
        v.treealg, v.scoreoutarg, v.anchoropt, v.oneiterationopt}));
}

OptionSet dvtditrOptions(const RunSettings& v) {
    OptionSet set;
    // The input is pre, the alignment made by the step before, and not the run's infilename, so
    // that step must have finished. The name is relative and depends on the working directory.
    set.add("i", "pre")
        .add("W", v.minimumweight)
        .add("E", v.fixthreshold)
        .add("s", v.unalignlevel)
        .add("C", OptionValue{qlonglong(v.numthreadsit)})
        .add("t", OptionValue{qlonglong(v.randomseed)})
        .add("z", 50)
        .add("f", "-" + v.gop)
        .add("Q", v.spfactor)
        .add("h", v.aof)
        .add("I", OptionValue{qlonglong(v.iterate)})
        .add("p", v.parallelizationstrategy)
        .add("K", v.nadd);
    // rnaoptit and algoptit take the place of the rnaopt and algopt that tbfast is given, so a
    // change to one pair does not reach the other.
    return set.merge(convertOptions(QStringList{v.bunkatsuopt, v.legacygapopt, v.mergearg, v.outnum,
                                                v.rnaoptit, v.memopt, v.scorecalcopt, v.localparam,
                                                v.seqtype, v.model, v.weightopt, v.treeinopt,
                                                v.algoptit, v.treealg, v.scoreoutarg}));
}

OptionSet dndpreOptions(const RunSettings& v) {
    OptionSet set;
    // Reads pre as well, so the driver runs it after the first alignment and before dvtditr, and
    // only for k-tuple distances.
    set.add("i", "pre").add("M", 2).add("C", OptionValue{qlonglong(v.numthreads)});
    return set.merge(convertOptions(QStringList{v.seqtype, v.model}));
}

OptionSet splittbfastOptions(const RunSettings& v) {
    OptionSet set;
    // Letters differ in meaning between programs: s is the group size here but unalignlevel in the
    // other sets, and p is the part size here but the parallelization strategy for dvtditr. No
    // thread count is given.
    set.add("i", v.infilename)
        .add("f", "-" + v.gop)
        .add("Q", v.spfactor)
        .add("h", v.aof)
        .add("p", OptionValue{qlonglong(v.partsize)})
        .add("s", OptionValue{qlonglong(v.groupsize)});
    return set.merge(convertOptions(QStringList{v.legacygapopt, v.algopt, v.splitopt,
                                                v.partorderopt, v.parttreeoutopt, v.memopt,
                                                v.seqtype, v.model, v.treealg, v.outnum}));
}

}  // namespace stelvane::tandelo
