// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reads aligned FASTA into an AlignmentModel, chunk by chunk, so that a file
// is never held twice: the cells go straight into the model's buffer.
//
//   AlignmentReader reader(expectedBytes);
//   reader.feed(chunk);  ...  reader.feed(lastChunk);
//   std::shared_ptr<const AlignmentModel> model = reader.finish();

#include "stelvane/alignment/alignmentmodel.h"
#include "stelvane/alignment/recordscanner.h"
#include "stelvane/common/farhalf.h"

namespace stelvane {

class AlignmentReader {
public:
    // `expectedBytes`, when known, sizes the buffers once.
    explicit AlignmentReader(qint64 expectedBytes = -1);
    void feed(QByteArrayView bytes);
    // Checks the rows and computes the statistics; the reader is spent then.
    std::shared_ptr<const AlignmentModel> finish();

private:
    void line(const RecordStream::Line& read);

    std::shared_ptr<AlignmentModel> model_;
    std::shared_ptr<RowStorage> rows_;
    RecordStream lines_;
    bool textBeforeHeader_ = false;
    std::unique_ptr<FarHalf> farHalf_;  // after the model, whose cells it touches
};

}  // namespace stelvane
