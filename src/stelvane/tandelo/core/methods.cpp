// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/methods.h"

#include <QLocale>
#include <array>
#include <utility>

namespace stelvane::tandelo {

namespace {

// Builds the table of methods once and answers from it: lookups by key, the list of keys, and for
// a single method the programs it runs and its command line. A row without a distance is auto,
// which both Method functions handle before anything else. The command text for auto is put
// together from two other rows of the table, so those must stay in it. A second small table pairs
// distances with their words and serves both directions.
QStringList options(std::initializer_list<const char*> words) {
    QStringList list;
    for (const char* word : words) list << QString::fromLatin1(word);
    return list;
}

// The values follow the order of Method's fields, since the braces fill them by position.
Method method(const char* key, const char* name, QStringList mafft, const char* advice,
              std::optional<Distance> distance, int fft, int cycle, int iterate) {
    return {QString::fromLatin1(key),
            QString::fromLatin1(name),
            std::move(mafft),
            QString::fromUtf8(advice),
            distance,
            fft,
            cycle,
            iterate};
}

// The size is part of the type: a new Distance needs a row here and a larger count, or
// distanceWord() returns an empty text for it.
constexpr std::array<std::pair<Distance, const char*>, 6> kDistanceWords{{
    {Distance::Ktuples, "ktuples"},
    {Distance::Global, "global"},
    {Distance::Local, "local"},
    {Distance::LocalGenaf, "localgenaf"},
    {Distance::PartTree, "parttree"},
    {Distance::Multi, "multi"},
}};

}  // namespace

QString distanceWord(Distance distance) {
    for (const auto& [each, word] : kDistanceWords)
        if (each == distance) return QString::fromLatin1(word);
    return {};
}

// The match is exact and case-sensitive: "ktuples" is found, "Ktuples" is not.
std::optional<Distance> distanceNamed(const QString& word) {
    for (const auto& [each, name] : kDistanceWords)
        if (word == QLatin1String(name)) return each;
    return std::nullopt;
}

QStringList Method::programs() const {
    // Has to come first: without a distance, auto would fail both comparisons below and be taken
    // for a tbfast method.
    if (isAuto()) return {QStringLiteral("countlen")};
    // PartTree ends here whatever its iterate says, so no refinement program follows.
    if (distance == Distance::PartTree) return {QStringLiteral("splittbfast")};
    QStringList list;
    if (distance == Distance::Ktuples) {
        list << QStringLiteral("disttbfast");
        // Both 0 and -1 mean no refinement. "fftnsi" gives disttbfast, dndpre, dvtditr; "fftns1"
        // gives disttbfast alone; "linsi" gives tbfast, dvtditr.
        if (iterate > 0) list << QStringLiteral("dndpre");
    } else {
        list << QStringLiteral("tbfast");
    }
    if (iterate > 0) list << QStringLiteral("dvtditr");
    return list;
}

QString Method::mafftCommand() const {
    if (!isAuto()) return QStringLiteral("mafft ") + mafftOptions.join(QLatin1Char(' '));
    // Both pointers are used unchecked below, so these keys must remain in the table. Neither
    // method is auto, so the nested mafftCommand() calls return at once.
    const Method* few = findMethod(QStringLiteral("ginsi"));
    const Method* many = findMethod(QStringLiteral("fftns1"));
    // Groups the digits in the same way on every machine: 10000 reads "10,000".
    const QLocale english(QLocale::English);
    return QStringLiteral(
               "our own rule, not mafft --auto: %1 (%2) for fewer than %3 sequences all "
               "shorter than %4 letters, else %5 (%6)")
        .arg(few->name, few->mafftCommand(), english.toString(kAutoSequences),
             english.toString(kAutoLongest), many->name, many->mafftCommand());
}

const QList<Method>& methods() {
    // Built on the first call and kept until the program ends. The options and the three numbers
    // at the end of a row (fft, cycle, iterate) are stated separately, so a change to one needs
    // the same change in the other: in "nwns2", --nofft goes with fft 0 and --retree 2 with cycle
    // 2. The auto row's numbers are not applied by update_from_params(), which returns before
    // reading them.
    static const QList<Method> table{
        method("auto", "Auto", {}, "Select strategy based on data size", std::nullopt, 1, 1, -1),
        method("linsi", "L-INS-i", options({"--localpair", "--maxiterate", "1000"}),
               "Very slow; most accurate for <200 sequences sharing one conserved domain",
               Distance::Local, 1, 1, 1000),
        method("einsi", "E-INS-i", options({"--ep", "0", "--genafpair", "--maxiterate", "1000"}),
               "Very slow; for <200 sequences with long unalignable regions", Distance::LocalGenaf,
               1, 1, 1000),
        method("ginsi", "G-INS-i", options({"--globalpair", "--maxiterate", "1000"}),
               "Very slow; recommended for <200 sequences with global homology", Distance::Global,
               1, 1, 1000),
        method("fftnsi", "FFT-NS-i", options({"--retree", "2", "--maxiterate", "1000"}),
               "Slow; refined until it converges; for up to a few thousand sequences",
               Distance::Ktuples, 1, 2, 1000),
        method("fftnsi2", "FFT-NS-i (two cycles)", options({"--retree", "2", "--maxiterate", "2"}),
               "Fast; two refinement cycles; for up to a few thousand sequences", Distance::Ktuples,
               1, 2, 2),
        method("fftns2", "FFT-NS-2", options({"--retree", "2", "--maxiterate", "0"}),
               "Fast; the mafft command's default; progressive method, two guide trees",
               Distance::Ktuples, 1, 2, 0),
        method("fftns1", "FFT-NS-1", options({"--retree", "1", "--maxiterate", "0"}),
               "Very fast; recommended for >2,000 sequences; progressive method", Distance::Ktuples,
               1, 1, -1),
        method("nwns2", "NW-NS-2", options({"--retree", "2", "--maxiterate", "0", "--nofft"}),
               "Fast; FFT-NS-2 without the FFT shortcut; for short or dissimilar sequences",
               Distance::Ktuples, 0, 2, 0),
        method("nwnsi", "NW-NS-i", options({"--retree", "2", "--maxiterate", "2", "--nofft"}),
               "Fast; NW-NS-2 with two refinement cycles", Distance::Ktuples, 0, 2, 2),
        method("parttree", "FFT-NS-PartTree-1",
               options({"--retree", "1", "--maxiterate", "0", "--parttree"}),
               "Fastest; for 10,000 to 50,000 sequences and more; approximate guide tree",
               Distance::PartTree, 1, 1, 0),
        method("nwparttree", "NW-NS-PartTree-1",
               options({"--retree", "1", "--maxiterate", "0", "--nofft", "--parttree"}),
               "Fastest; PartTree without the FFT shortcut", Distance::PartTree, 0, 1, 0),
    };
    return table;
}

// The pointer leads into the static table, so it stays valid and the caller must not delete it. A
// key has to match exactly.
const Method* findMethod(const QString& key) {
    for (const Method& m : methods())
        if (m.key == key) return &m;
    return nullptr;
}

QString methodKeys() {
    QStringList keys;
    // Keeps the table's order, so the text starts "auto, linsi, einsi".
    for (const Method& m : methods()) keys << m.key;
    return keys.join(QStringLiteral(", "));
}

}  // namespace stelvane::tandelo
