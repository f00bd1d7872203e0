// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/additions.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/routed.h"
#include "stelvane/tandelo/core/textfile.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdio>

namespace stelvane::tandelo {

namespace {

bool adding(const RunSettings& v) {
    return !v.additions.addfile.isEmpty();
}

// Reads the file whole; both callers split the bytes on line feeds afterwards.
QByteArray readText(const QString& path) {
    return FileIO::open(path, QStringLiteral("r"))->readAll();
}

// The lengths of a FASTA text's records, gaps counted, blanks not.
QList<qsizetype> recordLengths(const QByteArray& fasta) {
    QList<qsizetype> lengths;
    // Lines before the first header are skipped, because there is no record yet to add them to.
    // For ">a", "AC-", "G T", ">b", "ACGGT" the result is 5, 5: the gap counts and the blank
    // inside "G T" does not. A header with nothing under it stays at 0.
    for (const QByteArray& line : fasta.split('\n')) {
        if (line.startsWith('>'))
            lengths.append(0);
        else if (!lengths.isEmpty())
            lengths.last() += line.simplified().replace(' ', QByteArray()).size();
    }
    return lengths;
}

// The program's output goes to /dev/null, because the answer comes back as countlen's return
// value, carried out of the callback through the captured count.
CountLen counted(Engine& engine, const RunSettings& v, const QString& path) {
    CountLen count;
    routed(QStringLiteral("/dev/null"), v,
           [&](const EngineStreams& to) { count = engine.countlen(path, to); });
    return count;
}

// An option set from a command's words as the `mafft` script writes them; a key
// given twice keeps its first place and its last value, as the programs read it.
OptionSet fromWords(const QString& words) {
    // A key is one dash and a single letter or plus sign, nothing more. A negative number such as
    // -0.01 therefore fails the match and can serve as the value of the key before it.
    static const QRegularExpression key(QStringLiteral("^-[A-Za-z+]$"));
    const QStringList list = words.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    OptionSet set;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!key.match(list[i]).hasMatch()) continue;
        const QString name = list[i].mid(1);
        // A word belongs to the key before it unless it is a key itself. In "-F -C 0 -m", F and m
        // stand bare and C takes 0, which the extra step of i then passes over. A second word
        // after a value matches no key and is dropped.
        const bool valued = i + 1 < list.size() && !key.match(list[i + 1]).hasMatch();
        set.add(name, valued ? OptionValue{list[i + 1]} : OptionValue{});
        if (valued) ++i;
    }
    return set;
}

// rename replaces an existing target in one step, so the old file stays in place if the call
// fails; the failure is thrown with the system's reason.
void renameOver(const QString& from, const QString& to) {
    if (std::rename(encodePath(from).constData(), encodePath(to).constData()) != 0)
        throwErrno(QStringLiteral("Cannot rename %1 to %2").arg(from, to));
}

}  // namespace

// The tests on the settings alone come first, so a request refused by them costs no file read and
// no program run. They look at the chosen method's distance and not at v.distance, which
// settleAddition may change later. The method must be set whenever sequences are added.
void checkRequest(Engine& engine, const RunSettings& v, const QString& input) {
    const Method* method = v.method;
    if (v.additions.keeplength && !adding(v))
        throw ValueError(QStringLiteral(
            "--keeplength keeps the columns of an alignment that sequences are added to: give "
            "--add or --addfragments too, or leave --keeplength out."));
    if (adding(v)) {
        if (method->distance == Distance::PartTree)
            throw ValueError(QStringLiteral(
                "PartTree cannot add sequences to an alignment: choose another strategy, such as "
                "FFT-NS-2, or align all the sequences together."));
        if (v.additions.fragment &&
            (method->distance == Distance::Global || method->distance == Distance::LocalGenaf))
            throw ValueError(QStringLiteral("--addfragments works with L-INS-i or the FFT-NS and "
                                            "NW-NS strategies, not %1: choose one of them.")
                                 .arg(method->name));
        const QList<qsizetype> lengths = recordLengths(readText(input));
        // Searches for the first neighbouring pair of unequal lengths: 5, 5, 7 stops at 5 and 7.
        // Finding none means that all are equal, so an input with one record, or with none, passes
        // here.
        if (std::adjacent_find(lengths.cbegin(), lengths.cend(), std::not_equal_to<>()) !=
            lengths.cend())
            throw ValueError(
                QStringLiteral("The input is not an alignment (its sequences differ in length), "
                               "and sequences can only be added to an alignment: align it "
                               "first, or align all the sequences together without adding."));
    }
    // The add file is tested as well as the input, since its sequences join infile and would be
    // turned with the rest.
    if (v.additions.adjustdirection) {
        QStringList files{input};
        if (adding(v)) files << v.additions.addfile;
        for (const QString& file : files)
            if (counted(engine, v, file).type == QLatin1String("p"))
                throw ValueError(
                    QStringLiteral("%1 holds protein, and only DNA or RNA has a direction to "
                                   "adjust: leave --adjustdirection out for protein.")
                        .arg(file == input ? QStringLiteral("The input") : file));
    }
}

// Needs infile to be in place already and to end with a line feed, or the first added header would
// run on from its last line. A second call would append the same sequences again.
void appendAddFile(const RunSettings& v, const QString& directory, const QString& infile) {
    if (!adding(v)) return;
    const QString copy = directory + QLatin1Char('/') + kAddFile;
    normaliseLineEnds(v.additions.addfile, copy);
    QByteArray kept;
    // Each kept line gets its own line feed, so a last line that lacked one is completed: an empty
    // line, ">a" and "AC" become ">a" and "AC", both ended.
    for (const QByteArray& line : readText(copy).split('\n'))
        if (!line.isEmpty()) kept += line + '\n';
    // The copy is rewritten with the same bytes that infile receives, so the count settleAddition
    // takes from it matches what was appended.
    FileIO::open(copy, QStringLiteral("w"))->writeBytes(kept);
    FileIO::open(infile, QStringLiteral("a"))->writeBytes(kept);
}

// The add file is looked up by its bare name, so the working directory must be the current one and
// appendAddFile must have run before. Its presence, not the settings, decides whether the rest
// applies; add2ndhalfarg is set either way.
void settleAddition(Engine& engine, RunSettings& v) {
    v.add2ndhalfarg = v.additions.keeplength ? " -Y " : " ";
    if (!QFile::exists(kAddFile)) return;
    const qlonglong added = counted(engine, v, kAddFile).sequences;
    if (added == 0)
        throw ValueError(QStringLiteral("%1 holds no sequence to add: name a FASTA file of the "
                                        "sequences to add.")
                             .arg(v.additions.addfile));
    v.nadd = QString::number(added);
    // With 3 added sequences this is "-K -I 3", and for fragments "-K -I 3 -g -0.01".
    const QString addarg = QStringLiteral("-K -I %1").arg(added);
    if (v.additions.fragment) {
        v.addarg = addarg + QStringLiteral(" -g -0.01");
        v.cycle = 1;
        v.iterate = 0;
        // Local stays as it is and every other distance becomes Multi; addFragments chooses its
        // path by this value.
        if (v.distance != Distance::Local) v.distance = Distance::Multi;
    } else {
        v.addarg = addarg;
        v.bunkatsuopt = " -B ";
        if (v.additions.keeplength) v.iterate = 0;
    }
}

// Runs after settleAddition, whose nadd goes into the first command. The first program's output,
// _direction, is the second one's -d input.
void adjustDirection(Engine& engine, const RunSettings& v) {
    if (!v.additions.adjustdirection) return;
    const QString infile = v.infilename;
    const OptionSet list = fromWords(
        QStringLiteral("-F -C 0 -m -I %1 -i %2 -t 0.00 -r 5000 -o a").arg(v.nadd, infile));
    routed(QStringLiteral("_direction"), v, [&](const EngineStreams& to) {
        engine.call(QStringLiteral("makedirectionlist"), list, to);
    });
    const OptionSet turn = fromWords(QStringLiteral("-d _direction -i %1").arg(infile));
    // The turned sequences go to a file of their own, because infile is still the input of this
    // command; it is replaced only once the command has returned.
    routed(QStringLiteral("infiled"), v,
           [&](const EngineStreams& to) { engine.call(QStringLiteral("setdirection"), turn, to); });
    renameOver(QStringLiteral("infiled"), infile);
}

void addFragments(Engine& engine, const RunSettings& v) {
    const bool multi = v.distance == Distance::Multi;
    const QString null = QStringLiteral("/dev/null");
    // Joins the parts with blanks and parses them again, so a part may hold several words, as
    // addarg does, and an empty one vanishes. The input's name goes through the same split and
    // must not contain blanks.
    const auto words = [&](std::initializer_list<QString> parts) {
        QString text;
        for (const QString& part : parts) text += QLatin1Char(' ') + part;
        return fromWords(text + QStringLiteral(" -i ") + v.infilename);
    };
    if (multi) {
        const OptionSet distances =
            words({v.model, "-M 2", v.addarg, "-C 0", v.seqtype, v.model, "-g", v.lexp, "-f",
                   v.lgop, "-h", v.laof, v.usenaivepairscore});
        routed(null, v, [&](const EngineStreams& to) {
            engine.call(QStringLiteral("dndpre"), distances, to);
        });
        // The pairlocalalign step below leaves its own hat2, which becomes hat2n. Moving this one
        // away first keeps both sets of distances.
        renameOver(QStringLiteral("hat2"), QStringLiteral("hat2i"));
    }
    const OptionSet pairs =
        words({v.localparam, v.addarg, "-C 0", v.seqtype, v.model, "-g", v.lexp, "-f", v.lgop, "-Q",
               v.spfactor, "-h", v.laof, multi ? "-Y" : "-L", v.usenaivepairscore});
    routed(null, v, [&](const EngineStreams& to) {
        engine.call(QStringLiteral("pairlocalalign"), pairs, to);
    });
    if (multi) renameOver(QStringLiteral("hat2"), QStringLiteral("hat2n"));
    const QString gop = QStringLiteral("-") + v.gop;
    // Here -f is followed directly by -h and so enters the set without a value; it only holds the
    // place that the later add call fills.
    OptionSet add = words({"-Q 100",
                           v.legacygapopt,
                           multi ? "-d" : "",
                           "-O",
                           v.outnum,
                           v.addsinglearg,
                           v.addarg,
                           v.add2ndhalfarg,
                           "-C 0",
                           v.memopt,
                           v.weightopt,
                           v.treeinopt,
                           v.treeoutopt,
                           v.distoutopt,
                           v.seqtype,
                           v.model,
                           "-f",
                           "-h",
                           v.aof,
                           v.param_fft,
                           v.localparam,
                           v.algopt,
                           v.treealg});
    add.add(QStringLiteral("f"), gop);  // in -f's place: a negative value reads as no key
    routed(null, v,
           [&](const EngineStreams& to) { engine.call(QStringLiteral("addsingle"), add, to); });
}

}  // namespace stelvane::tandelo
