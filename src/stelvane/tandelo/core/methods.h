// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The alignment methods on offer, one table shared by the driver, the window,
// tandelo-align and anything that follows a run's stages: each method's key,
// its name, the `mafft` command whose bytes it gives, when to use it, and the
// variables that select it.
//
//   const Method* m = findMethod("linsi");   // null for an unknown key
//   m->name;                                 // "L-INS-i"
//   m->mafftOptions;                         // {"--localpair", "--maxiterate", "1000"}
//   m->programs();                           // {"tbfast", "dvtditr"}
//   m->mafftCommand();                       // "mafft --localpair --maxiterate 1000"
//   for (const Method& each : methods()) ...  // in the order a list shows them

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace stelvane::tandelo {

// How the guide tree's distances are found. Multi is the driver's own: fragments
// added without L-INS-i.
enum class Distance { Ktuples, Global, Local, LocalGenaf, PartTree, Multi };

// MAFFT's word for a distance ("ktuples", "localgenaf", ...), and back; nothing
// for a word that is none.
QString distanceWord(Distance distance);
std::optional<Distance> distanceNamed(const QString& word);

struct Method {
    QString key;               // "fftns2"; what -s and the parameter tree take
    QString name;              // "FFT-NS-2"
    QStringList mafftOptions;  // the `mafft` command's options it equals; auto: none
    QString advice;            // one line on when to use it
    // The variables it sets; auto sets none (the driver decides by the input's size).
    std::optional<Distance> distance;  // auto: none
    int fft = 1;
    int cycle = 1;
    int iterate = -1;  // -1: left as it is (FFT-NS-1 has always left it)

    bool isAuto() const { return !distance; }
    // "mafft --localpair --maxiterate 1000"; for auto, its own rule and the
    // command of each method it picks, since it is not `mafft --auto`.
    QString mafftCommand() const;
    // The engine programs a run calls, in order (auto: countlen, then either method's).
    QStringList programs() const;
};

// Auto's rule: G-INS-i below both bounds (sequences, longest sequence), FFT-NS-1 otherwise.
inline constexpr qint64 kAutoSequences = 200;
inline constexpr qint64 kAutoLongest = 10000;

const QList<Method>& methods();
const Method* findMethod(const QString& key);
// The keys, comma-separated, for messages: "auto, linsi, ...".
QString methodKeys();

}  // namespace stelvane::tandelo
