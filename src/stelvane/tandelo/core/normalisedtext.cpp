// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/normalisedtext.h"

#include "stelvane/common/io/rawio.h"
#include "stelvane/tandelo/core/textfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <cstring>

namespace stelvane::tandelo {

// Chooses between two sources for the text: a read-only mapping used in place, or whatever
// readNormalisedText returns. mapped_ stays set only while bytes_ points into the mapping, and the
// destructor relies on that.
NormalisedText::NormalisedText(const QString& source, const QString& overwritten) {
    if (source != QLatin1String("-")) {
        const UniqueFd file = openPath(source, O_RDONLY);
        struct stat found {
        }, other{};
        // Device and inode are compared rather than paths, so a link to the same file counts as
        // the same file too.
        const bool same = !overwritten.isEmpty() &&
                          ::stat(encodePath(overwritten).constData(), &other) == 0 &&
                          ::fstat(file.get(), &found) == 0 && other.st_dev == found.st_dev &&
                          other.st_ino == found.st_ino;
        if (!same && ::fstat(file.get(), &found) == 0 && S_ISREG(found.st_mode) &&
            found.st_size > 0) {
            length_ = size_t(found.st_size);
            // Populated at once: one call rather than a fault for every page.
            mapped_ =
                ::mmap(nullptr, length_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.get(), 0);
            if (mapped_ == MAP_FAILED) mapped_ = nullptr;
        }
    }
    if (mapped_) {
        const auto* text = static_cast<const char*>(mapped_);
        // length_ is above zero here, so a last byte exists.
        if (text[length_ - 1] == '\n' && !std::memchr(text, '\r', length_) &&
            !std::memchr(text, '\0', length_)) {
            bytes_ = QByteArray::fromRawData(text, qsizetype(length_));
            return;
        }
        ::munmap(mapped_, length_);
        // Cleared so that the destructor does not unmap the range again.
        mapped_ = nullptr;
    }
    bytes_ = readNormalisedText(source);
}

NormalisedText::~NormalisedText() {
    // The raw view goes first: bytes_ must not outlive the memory it points into.
    bytes_ = QByteArray();
    if (mapped_) ::munmap(mapped_, length_);
}

}  // namespace stelvane::tandelo
