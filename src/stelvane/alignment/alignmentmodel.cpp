// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/alignmentmodel.h"

#include "stelvane/alignment/alignmentreader.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/readahead.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace stelvane {

namespace {
constexpr qsizetype kChunk = qsizetype(1) << 20;

void report(const AlignmentModel::Progress& progress, qint64 done, qint64 total) {
    if (progress && !progress(done, total)) throw CancelledError();
}
}  // namespace

std::shared_ptr<const AlignmentModel> AlignmentModel::fromFile(const QString& path,
                                                               const Progress& progress) {
    const UniqueFd in = openPath(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    const qint64 total = ::fstat(in.get(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : -1;
    AlignmentReader reader(total);
    qint64 done = 0;
    report(progress, 0, total);
    ReadAhead ahead(in.get(), path);
    for (QByteArrayView chunk; !(chunk = ahead.next()).isEmpty();) {
        reader.feed(chunk);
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

void AlignmentModel::settle() {
    const qint64 first = rowStarts_[1] - rowStarts_[0];
    for (int r = 1; r < rowCount(); ++r) {
        const qint64 length = rowStarts_[r + 1] - rowStarts_[r];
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
    statistics_ =
        ColumnStatistics::compute(cells_.constData() + rowStarts_[0], rowCount(), columns_);
}

QByteArrayView AlignmentModel::nameBytes(int row) const {
    return QByteArrayView(names_).sliced(nameStarts_[row], nameStarts_[row + 1] - nameStarts_[row]);
}

QString AlignmentModel::name(int row) const {
    return QString::fromUtf8(nameBytes(row));
}

QByteArrayView AlignmentModel::row(int row) const {
    return QByteArrayView(cells_).sliced(rowStarts_[row], rowStarts_[row + 1] - rowStarts_[row]);
}

int AlignmentModel::residueNumber(int row, int column) const {
    const QByteArrayView cells = this->row(row);
    if (column < 0 || column >= cells.size() || isGap(cells[column])) return 0;
    int number = 0;
    for (int c = 0; c <= column; ++c) number += !isGap(cells[c]);
    return number;
}

qint64 AlignmentModel::memoryBytes() const {
    return sizeof(*this) + cells_.capacity() + names_.capacity() +
           qint64((rowStarts_.capacity() + nameStarts_.capacity()) * sizeof(qint64)) +
           statistics_.consensus.capacity() + qint64(statistics_.share.capacity() * sizeof(float));
}

}  // namespace stelvane
