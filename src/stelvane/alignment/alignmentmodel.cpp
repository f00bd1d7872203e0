// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/alignmentmodel.h"

#include "stelvane/alignment/alignmentreader.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/readahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_set>

namespace stelvane {

namespace {
// How much fromBytes feeds between two progress reports (1 MiB), and so how soon a cancel is
// noticed.
constexpr qsizetype kChunk = qsizetype(1) << 20;

// Cancelling is an exception, so it leaves the reading loops at once and the half-filled reader
// goes with them. Without a callback nothing is reported.
void report(const AlignmentModel::Progress& progress, qint64 done, qint64 total) {
    if (progress && !progress(done, total)) throw CancelledError();
}
}  // namespace

std::shared_ptr<const AlignmentModel> AlignmentModel::fromFile(const QString& path,
                                                               const Progress& progress,
                                                               QCryptographicHash* hash) {
    const UniqueFd in = openPath(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // Only a regular file has a size to trust as a total; for a pipe, or when fstat fails, -1
    // tells the reader to reserve nothing and the callback that the total is unknown.
    const qint64 total = ::fstat(in.get(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : -1;
    AlignmentReader reader(total);
    qint64 done = 0;
    report(progress, 0, total);
    ReadAhead ahead(in.get(), path);
    for (QByteArrayView chunk; !(chunk = ahead.next()).isEmpty();) {
        reader.feed(chunk);
        // The hash sees the raw bytes, line ends and headers included, not the cells the reader
        // keeps.
        if (hash) hash->addData(chunk);
        done += chunk.size();
        report(progress, done, total);
    }
    return reader.finish();
}

std::shared_ptr<const AlignmentModel> AlignmentModel::fromBytes(QByteArrayView fasta,
                                                                const Progress& progress) {
    AlignmentReader reader(fasta.size());
    for (qsizetype at = 0; at < fasta.size(); at += kChunk) {
        report(progress, at, fasta.size());
        reader.feed(fasta.sliced(at, std::min(kChunk, fasta.size() - at)));
    }
    report(progress, fasta.size(), fasta.size());
    return reader.finish();
}

// Turns the filled storage into a model: pieces, then the row index, then the checks, then the
// statistics. The pieces come first even for text that is no alignment, so its rows and names can
// still be read; columns_ then stays 0.
void AlignmentModel::settle(std::shared_ptr<const RowStorage> storage) {
    const RowStorage& rows = *storage;
    const int count = rows.rows();
    // The first row's length is the measure for all the others.
    const qint64 first = count > 0 ? rows.rowStarts[1] - rows.rowStarts[0] : 0;
    // Pieces are only bookkeeping here: the rows stay in the one buffer read.
    const int perPiece = piecesRows(int(std::min<qint64>(first, kPieceBytes)));
    // With rows of 1000 cells a piece takes 131072 / 1000 = 131 rows, so 300 rows give pieces of
    // 131, 131 and 38. Very long rows still go at least 16 to a piece.
    for (int from = 0; from < count; from += perPiece)
        pieces_.push_back({storage, from, std::min(perPiece, count - from)});
    // Must come before the length check, whose message calls name(), which finds its row through
    // starts_.
    index();
    // The reader may already have set a problem, such as text before the first header; that
    // message is kept.
    if (!isAligned()) return;
    for (int r = 1; r < count; ++r) {
        const qint64 length = rows.rowStarts[size_t(r) + 1] - rows.rowStarts[size_t(r)];
        if (length == first) continue;
        problem_ = QStringLiteral(
                       "The rows have unequal lengths (%1 has %2 columns, %3 has %4), so this "
                       "is not an alignment; it is shown as text.")
                       .arg(quoted(name(r)))
                       .arg(length)
                       .arg(quoted(name(0)))
                       .arg(first);
        return;
    }
    if (first > std::numeric_limits<int>::max()) {
        problem_ = QStringLiteral("The rows are too long to draw; the alignment is shown as text.");
        return;
    }
    columns_ = int(first);
    // Counting takes one pointer to cells that lie row after row, so it has to wait until all rows
    // are known to be equally long.
    counts_ = ColumnCounts::count(rows.cells.constData() + rows.rowStarts[0], count, columns_);
    statistics_ = counts_.statistics(count);
}

void AlignmentModel::index() {
    // Pieces of 131, 131 and 38 rows give {0, 131, 262, 300}: rowCount() is the last entry, and
    // pieceOf() searches the list, placing row 131 in piece 1.
    starts_.assign(1, 0);
    starts_.reserve(pieces_.size() + 1);
    for (const Piece& piece : pieces_) starts_.push_back(starts_.back() + piece.rows);
}

std::shared_ptr<const AlignmentModel> AlignmentModel::of(std::vector<Piece> pieces, int columns,
                                                         ColumnCounts counts) {
    std::shared_ptr<AlignmentModel> model(new AlignmentModel);
    model->pieces_ = std::move(pieces);
    // Needs the pieces in place, and must run before rowCount() is asked for the statistics below.
    // The columns and counts are taken as given, so the caller must pass ones that match the
    // pieces.
    model->index();
    model->columns_ = columns;
    model->counts_ = std::move(counts);
    model->statistics_ = model->counts_.statistics(model->rowCount());
    return model;
}

QByteArrayView AlignmentModel::nameBytes(int row) const {
    const auto [piece, at] = locate(row);
    return piece->storage->name(at);
}

QString AlignmentModel::name(int row) const {
    return QString::fromUtf8(nameBytes(row));
}

QByteArrayView AlignmentModel::row(int row) const {
    const auto [piece, at] = locate(row);
    return piece->storage->row(at);
}

int AlignmentModel::residueNumber(int row, int column) const {
    const QByteArrayView cells = this->row(row);
    // A column outside the row gives 0, as a gap does. In "A-CG" column 1 gives 0 and column 2
    // gives 2. The count starts at the row's first cell each time, so its cost grows with the
    // column.
    if (column < 0 || column >= cells.size() || isGap(cells[column])) return 0;
    int number = 0;
    for (int c = 0; c <= column; ++c) number += !isGap(cells[c]);
    return number;
}

qint64 AlignmentModel::memoryBytes() const {
    // Several pieces can point to one storage, as all of them do after settle(), so each storage
    // is added only the first time it is met.
    std::unordered_set<const RowStorage*> counted;
    qint64 bytes = sizeof(*this) + qint64(pieces_.capacity() * sizeof(Piece)) +
                   qint64(starts_.capacity() * sizeof(int)) +
                   qint64(counts_.columns()) * ColumnCounts::kLetters * 4 +
                   statistics_.consensus.capacity() +
                   qint64(statistics_.share.capacity() * sizeof(float));
    for (const Piece& piece : pieces_)
        if (counted.insert(piece.storage.get()).second) bytes += piece.storage->memoryBytes();
    return bytes;
}

}  // namespace stelvane
