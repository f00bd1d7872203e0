// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Generated sequence families for alignment tests: clades of a random ancestor,
// each member with its own substitutions, insertions and deletions, as real
// families look to an aligner. The same text for the same arguments.
//
//   const QByteArray dna = relatedFamily(kDna, 30, 300, 7);
//   const QByteArray protein = relatedFamily(kProtein, 2000, 80, 3);

#include <QByteArray>
#include <QRandomGenerator>
#include <cmath>

namespace testing_support {

inline const QByteArray kDna = QByteArrayLiteral("acgt");
inline const QByteArray kProtein = QByteArrayLiteral("ACDEFGHIKLMNPQRSTVWY");

inline QByteArray mutated(const QByteArray& sequence, const QByteArray& alphabet, double rate,
                          QRandomGenerator& random) {
    const auto letter = [&] { return alphabet[random.bounded(int(alphabet.size()))]; };
    QByteArray out;
    for (const char c : sequence) {
        const double r = random.generateDouble();
        if (r < rate)
            out += letter();
        else if (r < rate * 1.1)
            continue;  // a deletion
        else if (r < rate * 1.2)
            out += QByteArray(1, c) + letter();  // an insertion
        else
            out += c;
    }
    return out;
}

inline QByteArray relatedFamily(const QByteArray& alphabet, int count, int length, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray root;
    for (int i = 0; i < length; ++i) root += alphabet[random.bounded(int(alphabet.size()))];
    const int clades = int(std::sqrt(double(count))) + 1;
    QList<QByteArray> clade;
    for (int k = 0; k < clades; ++k) clade << mutated(root, alphabet, 0.12, random);
    QByteArray text;
    for (int s = 0; s < count; ++s)
        text += ">m" + QByteArray::number(s) + " clade " + QByteArray::number(s % clades) + "\n" +
                mutated(clade[s % clades], alphabet, 0.05, random) + "\n";
    return text;
}

}  // namespace testing_support
