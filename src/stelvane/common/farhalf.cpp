// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/farhalf.h"

namespace stelvane {

FarHalf::FarHalf(char* block, qsizetype size) : start_(size / 2) {
    // In order from the middle, the pages the filler reaches first.
    toucher_ = std::thread([this, block, size] {
        constexpr qsizetype kPage = 4096;
        for (qsizetype at = start_; at < size && !stop_.load(std::memory_order_relaxed);
             at += kPage)
            *static_cast<volatile char*>(block + at) = 0;
    });
}

FarHalf::~FarHalf() {
    stop_ = true;
    toucher_.join();
}

}  // namespace stelvane
