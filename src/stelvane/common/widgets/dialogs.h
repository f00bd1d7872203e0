// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The dialog-level pieces of the widget kit in one include: the tool dialog,
// the header bars, panels and the navigation footer.
//
//   #include "stelvane/common/widgets/dialogs.h"
//   class Main : public ToolDialog { HeaderOld* header; Panel* pane; };

#include "stelvane/common/widgets/header.h"
#include "stelvane/common/widgets/headerold.h"
#include "stelvane/common/widgets/navigation.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/common/widgets/tooldialog.h"
