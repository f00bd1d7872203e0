// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The busy cursor over the whole application for as long as the object lives,
// for work that holds up the GUI thread for a noticeable time.
//
//   {
//       BusyCursor busy;
//       view->previewPath(path, limit);   // seconds for a large file
//   }                                     // the previous cursor is back, also after an error

#include <QCursor>
#include <QGuiApplication>

namespace stelvane::widgets {

class BusyCursor {
public:
    [[nodiscard]] BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace stelvane::widgets
