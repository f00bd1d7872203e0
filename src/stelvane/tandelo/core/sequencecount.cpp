// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/sequencecount.h"

#include "stelvane/alignment/recordscanner.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/tandelo/core/textfile.h"

#include <fcntl.h>
#include <array>
#include <cstring>

namespace stelvane::tandelo {

namespace {

// What countlen counts of a sequence line: letters and '.', as MAFFT keeps
// them (gaps, '*' and anything else are dropped), in the C locale.
constexpr std::array<bool, 256> kCounted = [] {
    std::array<bool, 256> counted{};
    for (int c = 'A'; c <= 'Z'; ++c) counted[c] = counted[c + ('a' - 'A')] = true;
    counted['.'] = true;
    return counted;
}();

}  // namespace

bool SequenceCount::add(QByteArrayView bytes) {
    if (std::memchr(bytes.data(), '\0', size_t(bytes.size()))) return false;
    qlonglong current = current_;  // a local, which the bytes read cannot alias
    records_.feed(
        bytes,
        [&] {
            current_ = current;
            endRecord();
            current = 0;
            ++sequences_;
        },
        [&](char byte) { current += kCounted[static_cast<unsigned char>(byte)]; });
    current_ = current;
    return true;
}

void SequenceCount::endRecord() {
    if (sequences_ == 0) return;
    longest_ = std::max(longest_, current_);
    shortest_ = sequences_ == 1 ? current_ : std::min(shortest_, current_);
    current_ = 0;
}

CountLen SequenceCount::result() const {
    SequenceCount ended = *this;
    ended.endRecord();
    CountLen count;
    count.sequences = ended.sequences_;
    count.longest = ended.longest_;
    count.shortest = ended.shortest_;
    return count;
}

CountLen countSequencesIn(const QString& path) {
    SequenceCount count;
    bool text = true;
    const auto visit = [&](const char* data, qsizetype size) {
        text = count.add(QByteArrayView(data, size));
        return text;
    };
    if (path == QLatin1String("-")) {
        readEach(0, QStringLiteral("standard input"), visit);
    } else {
        const UniqueFd file = openPath(path, O_RDONLY);
        readEach(file.get(), path, visit);
    }
    if (!text) refuseBinary(path);
    return count.result();
}

}  // namespace stelvane::tandelo
