// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/engineadvice.h"

#include <QFile>
#include <QRegularExpression>
#include <optional>

namespace stelvane::tandelo {

namespace {

// Turns MAFFT's "Illegal character" failure into advice a person can act on, and hands any other
// message back unchanged. engineAdvice takes the letter out of the message, then findLetter scans
// the FASTA file for the first sequence holding it, and the Place it returns goes into the advice.
struct Place {
    QString name;
    qsizetype position = 0;  // 1-based, among the sequence's letters
};

// Where `letter` first stands in a sequence of the FASTA file.
std::optional<Place> findLetter(const QString& input, char letter) {
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    Place place;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('>')) {
            place = {QString::fromUtf8(line.mid(1)), 0};
            continue;
        }
        for (char c : line) {
            if (c == '-' || c == ' ') continue;
            ++place.position;
            // With the lines "AC-" and "GJ", J is at position 4: the gap is not counted, and the
            // count runs on across line ends. Case must match.
            if (c == letter) return place;
        }
    }
    return std::nullopt;
}

}  // namespace

QString engineAdvice(const QString& message, const QString& input) {
    static const QRegularExpression illegal(QStringLiteral("Illegal character (\\S)"));
    const QRegularExpressionMatch match = illegal.match(message);
    if (!match.hasMatch()) return message;
    const QString letter = match.captured(1);
    const auto place = findLetter(input, letter.at(0).toLatin1());
    // Left empty when the file cannot be opened or the letter is not found; the advice still reads
    // as a whole sentence.
    const QString where = place ? QStringLiteral(" (first in sequence \"%1\", at position %2)")
                                      .arg(place->name, QString::number(place->position))
                                : QString();
    return QStringLiteral(
               "The sequences contain the letter \"%1\"%2, which MAFFT does not align. Replace "
               "it with a letter MAFFT knows (X for an unknown amino acid, N for an unknown "
               "nucleotide) or remove it, then run again.")
        .arg(letter, where);
}

}  // namespace stelvane::tandelo
