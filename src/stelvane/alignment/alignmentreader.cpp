// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/alignmentreader.h"

#include "stelvane/common/largeblocks.h"

namespace stelvane {

AlignmentReader::AlignmentReader(qint64 expectedBytes)
    : model_(new AlignmentModel), rows_(std::make_shared<RowStorage>()) {
    // Cells are fewer than the file's bytes: the reservation is never outgrown.
    if (expectedBytes > 0) {
        rows_->cells.reserve(expectedBytes);
        // Tens of MB of cells are touched once each as they fill.
        preferHugePages(rows_->cells.data(), size_t(expectedBytes));
        if (expectedBytes >= FarHalf::kFrom)
            farHalf_ = std::make_unique<FarHalf>(rows_->cells.data(), expectedBytes);
    }
}

void AlignmentReader::feed(QByteArrayView bytes) {
    // The cells grow by no more than the bytes pending and given.
    if (farHalf_ && rows_->cells.size() + lines_.pending() + bytes.size() > farHalf_->start())
        farHalf_.reset();
    // The lines of cells alone, most of them, go in here without a call.
    lines_.lines(bytes, [this](const RecordStream::Line& read) {
        if (read.plain)
            rows_->cells.append(read.text);
        else
            line(read);
    });
}

void AlignmentReader::line(const RecordStream::Line& read) {
    RowStorage& m = *rows_;
    switch (read.kind) {
        case RecordStream::Line::Kind::Header:
            m.rowStarts.push_back(m.cells.size());
            m.names.append(read.text.trimmed());
            m.nameStarts.push_back(m.names.size());
            return;
        case RecordStream::Line::Kind::BeforeRecords:
            textBeforeHeader_ = textBeforeHeader_ || !read.text.trimmed().isEmpty();
            return;
        case RecordStream::Line::Kind::Record:
            if (read.plain) {
                m.cells.append(read.text);
                return;
            }
            for (char ch : read.text)
                if (ch != ' ' && ch != '\t') m.cells.append(ch);
            return;
    }
}

std::shared_ptr<const AlignmentModel> AlignmentReader::finish() {
    farHalf_.reset();
    lines_.finishLines([this](const RecordStream::Line& read) { line(read); });
    RowStorage& rows = *rows_;
    // rowStarts holds each row's start and, once closed here, the end of the last.
    rows.rowStarts.push_back(rows.cells.size());
    rows.rowStarts.erase(rows.rowStarts.begin());
    AlignmentModel& m = *model_;
    if (textBeforeHeader_) {
        m.problem_ = QStringLiteral(
            "The text does not start with a '>' header line, so it is not FASTA; "
            "it is shown as text.");
    } else if (rows.rows() == 0) {
        m.problem_ = QStringLiteral("The text holds no sequences.");
    }
    m.settle(std::move(rows_));
    return std::move(model_);
}

}  // namespace stelvane
