// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "alignview/inputs.h"

#include "support/families.h"

#include <QFile>
#include <random>

namespace bench {

QString mafftResult(const QString& source, const QString& dir, const QString& name) {
    const QString path = dir + "/" + name;
    runProgram("/usr/bin/mafft", {"--retree", "1", "--maxiterate", "0", "--quiet", source}, path);
    return path;
}

QString generatedAlignment(int rows, int columns, const QString& dir) {
    static const char residues[] = "ACDEFGHIKLMNPQRSTVWY";
    // The fixed seed makes the same build write the same alignment on every run, so timings can be
    // compared.
    std::mt19937 random(20);
    std::uniform_int_distribution<int> letter(0, 19), percent(0, 99);
    QByteArray family(columns, 'A');
    for (char& cell : family) cell = residues[letter(random)];
    const QString path = QString("%1/generated-%2x%3.fa").arg(dir).arg(rows).arg(columns);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) throw FileError("Cannot write " + path);
    QByteArray row(columns, '-'), text;
    for (int r = 0; r < rows; ++r) {
        // A gapped stretch of a few dozen columns somewhere, and 25 % mutations.
        const int gapStart = percent(random) * columns / 100;
        // The stretch is 0 to 49 columns long and ends at the last column at the latest. With
        // 1,000 columns, draws of 30 and 81 give columns 300 to 339.
        const int gapEnd = std::min(columns, gapStart + percent(random) / 2);
        // A mutation may draw the family's own letter, one time in 20, so about 23.75 % of the
        // residues really differ.
        for (int c = 0; c < columns; ++c)
            row[c] = c >= gapStart && c < gapEnd ? '-'
                     : percent(random) < 25      ? residues[letter(random)]
                                                 : family[c];
        text += ">gen" + QByteArray::number(r + 1) + " synthetic member\n";
        for (int c = 0; c < columns; c += 60) text += row.mid(c, 60) + '\n';
        // Written in pieces of about 1 MiB, so memory stays small whatever the number of rows;
        // exchange leaves text empty for the next piece.
        if (text.size() > (1 << 20)) out.write(std::exchange(text, {}));
    }
    out.write(text);
    // Pushes out what QFile still buffers, so that a failure then is reported before the path is
    // returned.
    if (!out.flush()) throw FileError("Cannot write " + path);
    return path;
}

}  // namespace bench
