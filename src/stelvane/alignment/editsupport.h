// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the edits of applyEdit share: checking what they are given, writing
// some rows anew or all of them, putting rows in another order. Inside the
// alignment domain only.
//
//   auto after = rewriteRows(before, rows, counts, [&](int r, QByteArray& cells, QByteArray&) {
//       cells[0] = '-';
//   });

#include "stelvane/alignment/applyedit.h"

#include <functional>

namespace stelvane::editing {

using Kind = AlignmentEdit::Kind;
// Changes a row's cells and name in place; the counts follow by themselves.
using Rewrite = std::function<void(int row, QByteArray& cells, QByteArray& name)>;

// ValueError unless the rows are ascending, distinct and in the model.
void checkRows(const AlignmentModel& model, const std::vector<int>& rows);
void checkColumns(int columns, const std::vector<int>& sorted);
void checkBlock(const AlignmentModel& model, const CellRange& block);
// The last `count` of `columns` columns.
std::vector<int> lastColumns(int columns, int count);
// "3 columns", "1 column".
QString counted(qsizetype n, const char* one, const char* many);

// A snapshot with `rows` (ascending) rewritten, the others shared.
std::shared_ptr<const AlignmentModel> rewriteRows(const AlignmentModel& before,
                                                  const std::vector<int>& rows, ColumnCounts counts,
                                                  const Rewrite& rewrite);
// Writes a row's `columns` new cells to `out` from its cells before.
using Write = std::function<void(int row, QByteArrayView cells, char* out)>;
// Every row written anew with `columns` cells; `counts` already fit them.
std::shared_ptr<const AlignmentModel> rewriteAll(const AlignmentModel& before, int columns,
                                                 ColumnCounts counts, const Write& write);
// New row i is old row order[i].
std::shared_ptr<const AlignmentModel> permute(const AlignmentModel& before,
                                              const std::vector<int>& order);
std::vector<int> inversePermutation(const std::vector<int>& order);

AppliedEdit insertGaps(const AlignmentModel& before, const AlignmentEdit& edit);
AppliedEdit closeGaps(const AlignmentModel& before, const AlignmentEdit& edit);
AppliedEdit deleteColumns(const AlignmentModel& before, const AlignmentEdit& edit);
AppliedEdit insertColumns(const AlignmentModel& before, const AlignmentEdit& edit);
AppliedEdit deleteRows(const AlignmentModel& before, const AlignmentEdit& edit);
AppliedEdit insertRows(const AlignmentModel& before, const AlignmentEdit& edit);
AppliedEdit appendRows(const AlignmentModel& before, const AlignmentEdit& edit);
AppliedEdit reorderRows(const AlignmentModel& before, const AlignmentEdit& edit);
AppliedEdit reverseComplement(const AlignmentModel& before, const AlignmentEdit& edit);

}  // namespace stelvane::editing
