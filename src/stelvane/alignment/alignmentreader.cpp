// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/alignmentreader.h"

#include "stelvane/common/largeblocks.h"

namespace stelvane {

AlignmentReader::AlignmentReader(qint64 expectedBytes) : model_(new AlignmentModel) {
    // Cells are fewer than the file's bytes: the reservation is never outgrown.
    if (expectedBytes > 0) {
        model_->cells_.reserve(expectedBytes);
        // Tens of MB of cells are touched once each as they fill.
        preferHugePages(model_->cells_.data(), size_t(expectedBytes));
        if (expectedBytes >= FarHalf::kFrom)
            farHalf_ = std::make_unique<FarHalf>(model_->cells_.data(), expectedBytes);
    }
}

void AlignmentReader::feed(QByteArrayView bytes) {
    // The cells grow by no more than the bytes pending and given.
    if (farHalf_ && model_->cells_.size() + lines_.pending() + bytes.size() > farHalf_->start())
        farHalf_.reset();
    // The lines of cells alone, most of them, go in here without a call.
    lines_.lines(bytes, [this](const RecordStream::Line& read) {
        if (read.plain)
            model_->cells_.append(read.text);
        else
            line(read);
    });
}

void AlignmentReader::line(const RecordStream::Line& read) {
    AlignmentModel& m = *model_;
    switch (read.kind) {
        case RecordStream::Line::Kind::Header:
            m.rowStarts_.push_back(m.cells_.size());
            m.names_.append(read.text.trimmed());
            m.nameStarts_.push_back(m.names_.size());
            return;
        case RecordStream::Line::Kind::BeforeRecords:
            textBeforeHeader_ = textBeforeHeader_ || !read.text.trimmed().isEmpty();
            return;
        case RecordStream::Line::Kind::Record:
            if (read.plain) {
                m.cells_.append(read.text);
                return;
            }
            for (char ch : read.text)
                if (ch != ' ' && ch != '\t') m.cells_.append(ch);
            return;
    }
}

std::shared_ptr<const AlignmentModel> AlignmentReader::finish() {
    farHalf_.reset();
    lines_.finishLines([this](const RecordStream::Line& read) { line(read); });
    AlignmentModel& m = *model_;
    // rowStarts_ holds each row's start and, once closed here, the end of the last.
    m.rowStarts_.push_back(m.cells_.size());
    m.rowStarts_.erase(m.rowStarts_.begin());
    if (textBeforeHeader_) {
        m.problem_ = QStringLiteral(
            "The text does not start with a '>' header line, so it is not FASTA; "
            "it is shown as text.");
    } else if (m.rowCount() == 0) {
        m.problem_ = QStringLiteral("The text holds no sequences.");
    }
    if (m.isAligned()) m.settle();
    return std::move(model_);
}

}  // namespace stelvane
