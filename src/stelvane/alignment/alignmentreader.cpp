// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/alignmentreader.h"

#include "stelvane/common/bytevectors.h"
#include "stelvane/common/largeblocks.h"

#include <cstring>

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

namespace {
// The line feed that ends a line of nothing but cells (no blank, tab, carriage
// return or other byte up to ' '), found sixteen bytes at a time; null for
// any other line, and where the line's end is not within the text.
const char* plainLineEnd(const char* data, const char* end) {
    const QByteArrayView text(data, end);
    const qsizetype low = firstOf(text, 0, [](Bytes u) { return Bytes(u <= ' '); });
    return low < text.size() && data[low] == '\n' ? data + low : nullptr;
}
}  // namespace

void AlignmentReader::feed(QByteArrayView bytes) {
    // The cells grow by no more than the bytes pending and given.
    if (farHalf_ && model_->cells_.size() + partial_.size() + bytes.size() > farHalf_->start())
        farHalf_.reset();
    const char* data = bytes.data();
    const char* end = data + bytes.size();
    while (data < end) {
        // Most lines are a row's cells, which go in whole without a look at
        // each byte; headers, blanks and line ends of other kinds go below.
        if (partial_.isEmpty() && model_->nameStarts_.size() > 1 && *data != '>') {
            if (const char* newline = plainLineEnd(data, end)) {
                model_->cells_.append(data, newline - data);
                data = newline + 1;
                continue;
            }
        }
        const auto* newline = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
        if (!newline) {
            partial_.append(data, end - data);
            return;
        }
        if (partial_.isEmpty()) {
            line(QByteArrayView(data, newline));
        } else {
            partial_.append(data, newline - data);
            line(partial_);
            partial_.clear();
        }
        data = newline + 1;
    }
}

void AlignmentReader::line(QByteArrayView text) {
    if (text.endsWith('\r')) text.chop(1);
    AlignmentModel& m = *model_;
    if (text.startsWith('>')) {
        m.rowStarts_.push_back(m.cells_.size());
        m.names_.append(text.sliced(1).trimmed());
        m.nameStarts_.push_back(m.names_.size());
        return;
    }
    if (m.nameStarts_.size() == 1) {
        textBeforeHeader_ = textBeforeHeader_ || !text.trimmed().isEmpty();
        return;
    }
    const bool blanks = text.contains(' ') || text.contains('\t');
    if (!blanks) {
        m.cells_.append(text);
        return;
    }
    for (char ch : text)
        if (ch != ' ' && ch != '\t') m.cells_.append(ch);
}

std::shared_ptr<const AlignmentModel> AlignmentReader::finish() {
    farHalf_.reset();
    if (!partial_.isEmpty()) line(std::exchange(partial_, {}));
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
