// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/alignmentfasta.h"

#include "stelvane/alignment/alignmentmodel.h"

namespace stelvane {

QByteArray alignmentFasta(const AlignmentModel& model, int lineWidth) {
    qsizetype size = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        const qsizetype cells = model.row(r).size();
        // The 2 is for '>' and the newline after the name; the division rounds up to the number of
        // lines, each with its own newline. A name of 3 bytes with 130 cells in lines of 60 takes
        // 3 + 2 + 130 + 3 = 138 bytes. lineWidth must be above zero.
        size += model.nameBytes(r).size() + 2 + cells + (cells + lineWidth - 1) / lineWidth;
    }
    QByteArray text;
    text.reserve(size);
    for (int r = 0; r < model.rowCount(); ++r) {
        text.append('>').append(model.nameBytes(r)).append('\n');
        const QByteArrayView cells = model.row(r);
        // The last line may be shorter, and a row without cells gets its header alone.
        for (qsizetype at = 0; at < cells.size(); at += lineWidth)
            text.append(cells.sliced(at, std::min<qsizetype>(lineWidth, cells.size() - at)))
                .append('\n');
    }
    return text;
}

}  // namespace stelvane
