// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Shared by the parameter tree tests: readable QString failures, error
// expectations, and the alignment core's strategy tree.

#include "stelvane/common/errors.h"
#include "stelvane/common/param/group.h"

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace stelvane::test {

// Fails unless body throws exactly kind E with this message.
template <class E, class Body>
void expectError(Body&& body, const QString& message) {
    try {
        body();
        ADD_FAILURE() << "nothing thrown, expected: " << message.toStdString();
    } catch (const E& error) {
        EXPECT_EQ(error.message(), message);
    }
}

inline std::unique_ptr<Field> strategyField() {
    return std::make_unique<Field>(
        "strategy",
        Options{
            {"label", "Strategy"},
            {"doc", "Strategy"},
            {"type", typeOf<QString>()},
            {"list", orderedMap({{"auto", "Auto"}, {"fftns1", "FFT-NS-1"}, {"ginsi", "G-INS-i"}})},
            {"default", "auto"}});
}

inline std::unique_ptr<Group> strategyTree() {
    return std::make_unique<Group>(
        "root", Options{},
        std::make_unique<Group>("general", Options{{"label", "General"}}, strategyField()));
}

}  // namespace stelvane::test
