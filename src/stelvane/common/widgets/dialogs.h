// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The dialog-level pieces of the widget kit in one include: the tool dialog,
// the header bar and panels.
//
//   #include "stelvane/common/widgets/dialogs.h"
//   class Main : public ToolDialog { Header* header; Panel* pane; };

#include "stelvane/common/widgets/header.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/common/widgets/tooldialog.h"
