// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the input editor needs of the window that owns it: posting events,
// the current input file, and the open command. The main window implements
// it; tests give the editor a recording stand-in.
//
//   class Main : public ToolDialog, public InputWindow { ... };
//   auto* input = new TextEditInput(this);

#include "stelvane/tandelo/gui/action.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace stelvane::tandelo {

class InputWindow {
public:
    virtual ~InputWindow() = default;
    virtual void postAction(Action action, const QVariantList& args = {},
                            const QVariantMap& kwargs = {}) = 0;
    // The opened input file's path, or a null text when the input is the editor's text.
    virtual QString file() const = 0;
    virtual void setFile(const QString& path) = 0;
    virtual void handleOpen(const QString& filename) = 0;
};

}  // namespace stelvane::tandelo
