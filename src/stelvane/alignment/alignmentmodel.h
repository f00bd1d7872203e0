// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An alignment held compactly, one snapshot of it: rows of a byte a cell, as
// written, in pieces of shared, immutable row storage (RowStorage, a few
// hundred KiB of cells a piece), with per-column letter counts and the
// statistics they give. An edit (applyEdit) makes a new snapshot that shares
// every piece it does not touch. Read-only once built, so any thread may use
// it: the GUI thread paints one while a worker builds the next. Reading a file
// grows with the data: do it off the GUI thread.
//
//   // on a worker thread
//   std::shared_ptr<const AlignmentModel> model = AlignmentModel::fromFile(path,
//       [&](qint64 done, qint64 total) { emit progress(done, total); return !cancelled; });
//   // back on the GUI thread
//   if (!model->isAligned()) say(model->problem());
//   view->setModel(model);

#include "stelvane/alignment/columnstatistics.h"
#include "stelvane/alignment/rowstorage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace stelvane {

class AlignmentModel {
public:
    // Told the bytes read so far and the total (-1 when unknown, as for a pipe);
    // false cancels the read with CancelledError.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Aligned FASTA as MAFFT writes it: wrapped lines, CR LF or LF, any case.
    // Text that is no alignment still makes a model, whose problem() says why;
    // FileError when the file cannot be read. `hash`, when given, is fed the
    // bytes as read (what an edit journal checks its source by).
    static std::shared_ptr<const AlignmentModel> fromFile(const QString& path,
                                                          const Progress& progress = {},
                                                          QCryptographicHash* hash = nullptr);
    static std::shared_ptr<const AlignmentModel> fromBytes(QByteArrayView fasta,
                                                           const Progress& progress = {});

    int rowCount() const { return starts_.back(); }
    // Zero unless the model is aligned.
    int columnCount() const { return columns_; }
    // The header line after '>'.
    QString name(int row) const;
    QByteArrayView nameBytes(int row) const;
    // The row's cells as read (case kept); columnCount() of them once aligned.
    QByteArrayView row(int row) const;
    char cell(int row, int column) const { return this->row(row)[column]; }

    // Whether the rows form an alignment; when not, problem() says why.
    bool isAligned() const { return problem_.isEmpty(); }
    const QString& problem() const { return problem_; }
    const ColumnStatistics& statistics() const { return statistics_; }

    // The position of the residue at (row, column) in its own sequence, gaps
    // not counted, from 1; 0 when the cell is a gap.
    int residueNumber(int row, int column) const;
    const ColumnCounts& counts() const { return counts_; }
    // What the model holds in memory, in bytes, storage shared with other
    // snapshots included.
    qint64 memoryBytes() const;

    static bool isGap(char cell) { return cell == '-' || cell == '.'; }

    // Rows `first` on of one storage, shared between snapshots.
    struct Piece {
        std::shared_ptr<const RowStorage> storage;
        int first = 0, rows = 0;
    };
    // Cells of a piece of storage for rows of about this many bytes.
    static constexpr qint64 kPieceBytes = qint64(128) << 10;
    static int piecesRows(int columns) {
        return int(std::clamp<qint64>(kPieceBytes / std::max(columns, 1), 16, kPieceBytes));
    }

    // A snapshot of `pieces` (ColumnCounts for their aligned rows of `columns` cells).
    static std::shared_ptr<const AlignmentModel> of(std::vector<Piece> pieces, int columns,
                                                    ColumnCounts counts);
    const std::vector<Piece>& pieces() const { return pieces_; }
    size_t pieceOf(int row) const {
        return size_t(std::upper_bound(starts_.begin(), starts_.end(), row) - starts_.begin()) - 1;
    }
    int pieceStart(size_t piece) const { return starts_[piece]; }

private:
    friend class AlignmentReader;
    AlignmentModel() = default;
    void settle(std::shared_ptr<const RowStorage> storage);
    void index();
    // The piece that holds the row and the row's place in its storage.
    std::pair<const Piece*, int> locate(int row) const {
        const size_t piece = pieceOf(row);
        return {&pieces_[piece], pieces_[piece].first + row - starts_[piece]};
    }

    std::vector<Piece> pieces_;
    // The first row of each piece and, after the last, the row count.
    std::vector<int> starts_{0};
    int columns_ = 0;
    QString problem_;
    ColumnCounts counts_;
    ColumnStatistics statistics_;
};

}  // namespace stelvane
