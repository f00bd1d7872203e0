// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An alignment held compactly: every row's cells in one contiguous buffer (a
// byte a cell, as written), the names in another, and per-column statistics
// computed once when it is read. Read-only once built, so any thread may use
// it; build it off the GUI thread, it grows with the data.
//
//   // on a worker thread
//   std::shared_ptr<const AlignmentModel> model = AlignmentModel::fromFile(path,
//       [&](qint64 done, qint64 total) { emit progress(done, total); return !cancelled; });
//   // back on the GUI thread
//   if (!model->isAligned()) say(model->problem());
//   view->setModel(model);

#include "stelvane/alignment/columnstatistics.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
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
    // FileError when the file cannot be read.
    static std::shared_ptr<const AlignmentModel> fromFile(const QString& path,
                                                          const Progress& progress = {});
    static std::shared_ptr<const AlignmentModel> fromBytes(QByteArrayView fasta,
                                                           const Progress& progress = {});

    int rowCount() const { return int(nameStarts_.size()) - 1; }
    // Zero unless the model is aligned.
    int columnCount() const { return columns_; }
    // The header line after '>'.
    QString name(int row) const;
    QByteArrayView nameBytes(int row) const;
    // The row's cells as read (case kept); columnCount() of them once aligned.
    QByteArrayView row(int row) const;
    char cell(int row, int column) const { return cells_[rowStarts_[row] + column]; }

    // Whether the rows form an alignment; when not, problem() says why.
    bool isAligned() const { return problem_.isEmpty(); }
    const QString& problem() const { return problem_; }
    const ColumnStatistics& statistics() const { return statistics_; }

    // The position of the residue at (row, column) in its own sequence, gaps
    // not counted, from 1; 0 when the cell is a gap.
    int residueNumber(int row, int column) const;
    // What the model holds in memory, in bytes.
    qint64 memoryBytes() const;

    static bool isGap(char cell) { return cell == '-' || cell == '.'; }

private:
    friend class AlignmentReader;
    AlignmentModel() = default;
    void settle();

    QByteArray cells_, names_;
    std::vector<qint64> rowStarts_{0};
    std::vector<qint64> nameStarts_{0};
    int columns_ = 0;
    QString problem_;
    ColumnStatistics statistics_;
};

}  // namespace stelvane
