// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The analysis's strategy parameters: root -> general -> strategy, whose
// allowed values are the strategy keys with their display names.
//
//   auto tree = params();
//   tree->attr("general").setAttr("strategy", "ginsi");   // ValueError for any other key

#include "stelvane/common/param/group.h"

#include <memory>

namespace stelvane::tandelo {

std::unique_ptr<Group> params();

}  // namespace stelvane::tandelo
