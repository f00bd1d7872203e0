// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Names the rows of a value-parameterised test by their `name` member, so that
// each row shows, fails and runs (--gtest_filter) under its own name.
//
//   INSTANTIATE_TEST_SUITE_P(Ways, ProcessEnding, ::testing::Values(...), RowName());

#include <gtest/gtest.h>

#include <string>

struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};
