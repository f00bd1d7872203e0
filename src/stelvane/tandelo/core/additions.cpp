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

bool adding(const MafftVars& v) {
    return !v.text("addfile").isEmpty();
}

QByteArray readText(const QString& path) {
    return FileIO::open(path, QStringLiteral("r"))->readAll();
}

// The lengths of a FASTA text's records, gaps counted, blanks not.
QList<qsizetype> recordLengths(const QByteArray& fasta) {
    QList<qsizetype> lengths;
    for (const QByteArray& line : fasta.split('\n')) {
        if (line.startsWith('>'))
            lengths.append(0);
        else if (!lengths.isEmpty())
            lengths.last() += line.simplified().replace(' ', QByteArray()).size();
    }
    return lengths;
}

CountLen counted(Engine& engine, const MafftVars& v, const QString& path) {
    CountLen count;
    routed(engine, QStringLiteral("/dev/null"), v, [&] { count = engine.countlen(path); });
    return count;
}

// An option set from a command's words as the `mafft` script writes them; a key
// given twice keeps its first place and its last value, as the programs read it.
OptionSet fromWords(const QString& words) {
    static const QRegularExpression key(QStringLiteral("^-[A-Za-z+]$"));
    const QStringList list = words.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    OptionSet set;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!key.match(list[i]).hasMatch()) continue;
        const QString name = list[i].mid(1);
        const bool valued = i + 1 < list.size() && !key.match(list[i + 1]).hasMatch();
        set.add(name, valued ? OptionValue{list[i + 1]} : OptionValue{});
        if (valued) ++i;
    }
    return set;
}

void renameOver(const QString& from, const QString& to) {
    if (std::rename(encodePath(from).constData(), encodePath(to).constData()) != 0)
        throwErrno(QStringLiteral("Cannot rename %1 to %2").arg(from, to));
}

}  // namespace

void checkRequest(Engine& engine, const MafftVars& v, const QString& input,
                  const QString& strategy) {
    const Method* method = findMethod(strategy);
    if (v.integer("keeplength") != 0 && !adding(v))
        throw ValueError(QStringLiteral(
            "--keeplength keeps the columns of an alignment that sequences are added to: give "
            "--add or --addfragments too, or leave --keeplength out."));
    if (adding(v)) {
        if (method && method->distance == QLatin1String("parttree"))
            throw ValueError(QStringLiteral(
                "PartTree cannot add sequences to an alignment: choose another strategy, such as "
                "FFT-NS-2, or align all the sequences together."));
        if (v.integer("fragment") != 0 && method &&
            (method->distance == QLatin1String("global") ||
             method->distance == QLatin1String("localgenaf")))
            throw ValueError(QStringLiteral("--addfragments works with L-INS-i or the FFT-NS and "
                                            "NW-NS strategies, not %1: choose one of them.")
                                 .arg(method->name));
        const QList<qsizetype> lengths = recordLengths(readText(input));
        if (std::adjacent_find(lengths.cbegin(), lengths.cend(), std::not_equal_to<>()) !=
            lengths.cend())
            throw ValueError(
                QStringLiteral("The input is not an alignment (its sequences differ in length), "
                               "and sequences can only be added to an alignment: align it "
                               "first, or align all the sequences together without adding."));
    }
    if (v.integer("adjustdirection") != 0) {
        QStringList files{input};
        if (adding(v)) files << v.text("addfile");
        for (const QString& file : files)
            if (counted(engine, v, file).type == QLatin1String("p"))
                throw ValueError(
                    QStringLiteral("%1 holds protein, and only DNA or RNA has a direction to "
                                   "adjust: leave --adjustdirection out for protein.")
                        .arg(file == input ? QStringLiteral("The input") : file));
    }
}

void appendAddFile(const MafftVars& v, const QString& directory, const QString& infile) {
    if (!adding(v)) return;
    const QString copy = directory + QLatin1Char('/') + kAddFile;
    normaliseLineEnds(v.text("addfile"), copy);
    QByteArray kept;
    for (const QByteArray& line : readText(copy).split('\n'))
        if (!line.isEmpty()) kept += line + '\n';
    FileIO::open(copy, QStringLiteral("w"))->writeBytes(kept);
    FileIO::open(infile, QStringLiteral("a"))->writeBytes(kept);
}

void settleAddition(Engine& engine, MafftVars& v) {
    v.set("add2ndhalfarg", v.integer("keeplength") != 0 ? " -Y " : " ");
    if (!QFile::exists(kAddFile)) return;
    const qlonglong added = counted(engine, v, kAddFile).sequences;
    if (added == 0)
        throw ValueError(QStringLiteral("%1 holds no sequence to add: name a FASTA file of the "
                                        "sequences to add.")
                             .arg(v.text("addfile")));
    v.set("nadd", QString::number(added));
    const QString addarg = QStringLiteral("-K -I %1").arg(added);
    if (v.integer("fragment") != 0) {
        v.set("addarg", addarg + QStringLiteral(" -g -0.01"));
        v.set("cycle", 1);
        v.set("iterate", 0);
        if (v.text("distance") != QLatin1String("local")) v.set("distance", "multi");
    } else {
        v.set("addarg", addarg);
        v.set("bunkatsuopt", " -B ");
        if (v.integer("keeplength") != 0) v.set("iterate", 0);
    }
}

void adjustDirection(Engine& engine, const MafftVars& v) {
    if (v.integer("adjustdirection") == 0) return;
    const QString infile = v.text("infilename");
    const OptionSet list = fromWords(
        QStringLiteral("-F -C 0 -m -I %1 -i %2 -t 0.00 -r 5000 -o a").arg(v.text("nadd"), infile));
    routed(engine, QStringLiteral("_direction"), v,
           [&] { engine.call(QStringLiteral("makedirectionlist"), list); });
    const OptionSet turn = fromWords(QStringLiteral("-d _direction -i %1").arg(infile));
    routed(engine, QStringLiteral("infiled"), v,
           [&] { engine.call(QStringLiteral("setdirection"), turn); });
    renameOver(QStringLiteral("infiled"), infile);
}

void addFragments(Engine& engine, const MafftVars& v) {
    const bool multi = v.text("distance") == QLatin1String("multi");
    const QString null = QStringLiteral("/dev/null");
    const auto words = [&](std::initializer_list<const char*> parts) {
        QString text;
        for (const char* part : parts)
            text += QLatin1Char(' ') +
                    (part[0] == '$' ? v.text(QString::fromLatin1(part + 1)) : QLatin1String(part));
        return fromWords(text + QStringLiteral(" -i ") + v.text("infilename"));
    };
    if (multi) {
        const OptionSet distances =
            words({"$model", "-M 2", "$addarg", "-C 0", "$seqtype", "$model", "-g", "$lexp", "-f",
                   "$lgop", "-h", "$laof", "$usenaivepairscore"});
        routed(engine, null, v, [&] { engine.call(QStringLiteral("dndpre"), distances); });
        renameOver(QStringLiteral("hat2"), QStringLiteral("hat2i"));
    }
    const OptionSet pairs =
        words({"$localparam", "$addarg", "-C 0", "$seqtype", "$model", "-g", "$lexp", "-f", "$lgop",
               "-Q", "$spfactor", "-h", "$laof", multi ? "-Y" : "-L", "$usenaivepairscore"});
    routed(engine, null, v, [&] { engine.call(QStringLiteral("pairlocalalign"), pairs); });
    if (multi) renameOver(QStringLiteral("hat2"), QStringLiteral("hat2n"));
    const QString gop = QStringLiteral("-") + v.text("gop");
    OptionSet add = words({"-Q 100",
                           "$legacygapopt",
                           multi ? "-d" : "",
                           "-O",
                           "$outnum",
                           "$addsinglearg",
                           "$addarg",
                           "$add2ndhalfarg",
                           "-C 0",
                           "$memopt",
                           "$weightopt",
                           "$treeinopt",
                           "$treeoutopt",
                           "$distoutopt",
                           "$seqtype",
                           "$model",
                           "-f",
                           "-h",
                           "$aof",
                           "$param_fft",
                           "$localparam",
                           "$algopt",
                           "$treealg"});
    add.add(QStringLiteral("f"), gop);  // in -f's place: a negative value reads as no key
    routed(engine, null, v, [&] { engine.call(QStringLiteral("addsingle"), add); });
}

}  // namespace stelvane::tandelo
