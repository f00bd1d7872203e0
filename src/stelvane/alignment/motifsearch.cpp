// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/motifsearch.h"

namespace stelvane {

namespace {

// Folds ASCII letters only; other bytes, those of UTF-8 sequences included, compare as they are.
char fold(char ch) {
    return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
}

// The last column of the motif when it starts at `start` in `cells`, else -1.
int matchAt(QByteArrayView cells, const QByteArray& motif, int start) {
    int column = start;
    // Gaps are skipped before each letter: "KLV" in "K-L--V" from column 0 meets K at 0, L at 2
    // and V at 5, and 5 is returned. The motif must come folded, as only the cell is folded here.
    for (qsizetype i = 0; i < motif.size(); ++i, ++column) {
        while (column < cells.size() && AlignmentModel::isGap(cells[column])) ++column;
        if (column >= cells.size() || fold(cells[column]) != motif[i]) return -1;
    }
    return column - 1;
}

// `to` bounds where a match may start, not where it ends. The motif must not be empty, since its
// first letter is read for each candidate.
MotifMatch findInRow(const AlignmentModel& model, int row, const QByteArray& motif, int from,
                     int to) {
    const QByteArrayView cells = model.row(row);
    to = std::min<int>(to, int(cells.size()));
    for (int c = std::max(0, from); c < to; ++c) {
        // Besides saving calls, this refuses a start on a gap, which matchAt would skip, leaving
        // `first` on a gap instead of a residue.
        if (fold(cells[c]) != motif[0]) continue;
        if (const int last = matchAt(cells, motif, c); last >= 0) return {row, c, last};
    }
    return {};
}

// "kl-v" and "k l v" both become "KLV"; a motif of gaps and spaces alone becomes empty, which the
// callers must handle before searching cells.
QByteArray folded(QByteArrayView motif) {
    QByteArray wanted;
    for (char ch : motif)
        if (!AlignmentModel::isGap(ch) && ch != ' ') wanted.append(fold(ch));
    return wanted;
}

}  // namespace

MotifMatch findMotif(const AlignmentModel& model, QByteArrayView motif, CellPosition from,
                     const std::atomic<bool>* stop) {
    const QByteArray wanted = folded(motif);
    const int rows = model.rowCount();
    if (wanted.isEmpty() || rows == 0) return {};
    const int start = std::clamp(from.row, 0, rows - 1);
    // The start row is searched twice: from `from` on, and at the end up to it.
    for (int i = 0; i <= rows; ++i) {
        if (stop && stop->load(std::memory_order_relaxed)) return {};
        const int row = (start + i) % rows;
        const int first = i == 0 ? from.column : 0;
        // The closing round stops short of the starting column, since starts from there on were
        // tried in round 0. With 3 rows and a start in row 1, the rows visited are 1, 2, 0, 1.
        const int last = i == rows ? from.column : std::numeric_limits<int>::max();
        if (const MotifMatch match = findInRow(model, row, wanted, first, last)) return match;
    }
    return {};
}

MotifMatch findText(const AlignmentModel& model, const QString& text, CellPosition from,
                    const std::atomic<bool>* stop) {
    const QString name = text.trimmed();
    const QByteArray wanted = folded(text.toUtf8());
    const int rows = model.rowCount();
    if (name.isEmpty() || rows == 0) return {};
    const int start = std::clamp(from.row, 0, rows - 1);
    // Any negative column means the row's name, so all of them become -1.
    const int column = std::max(-1, from.column);
    const int end = model.columnCount() - 1;
    // The start row is visited twice: from `from` on, and at the end up to it.
    for (int i = 0; i <= rows; ++i) {
        if (stop && stop->load(std::memory_order_relaxed)) return {};
        const int row = (start + i) % rows;
        // The start row's name is tried once: in round 0 when the search begins at the name,
        // otherwise in the closing round, after all other rows.
        const bool nameAhead = i == 0 ? column < 0 : i < rows || column >= 0;
        if (nameAhead && model.name(row).contains(name, Qt::CaseInsensitive))
            return {row, 0, end, true};
        // A text such as "-" has no letters left to look for in cells but can still match a name.
        if (wanted.isEmpty()) continue;
        const int first = i == 0 ? std::max(0, column) : 0;
        // When the search began at the name, this is 0 and the closing round looks at no cells, as
        // round 0 covered them all.
        const int last = i == rows ? std::max(0, column) : std::numeric_limits<int>::max();
        if (const MotifMatch match = findInRow(model, row, wanted, first, last)) return match;
    }
    return {};
}

}  // namespace stelvane
