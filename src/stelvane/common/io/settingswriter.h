// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Remembered choices kept without waiting for the disk. QSettings makes each
// change durable with fsync when its object goes, which holds the calling
// thread for up to a tenth of a second on a busy disk: a stall of the window
// every time it remembers a file or a choice. Here a value is kept at once and
// read back at once through value(); a thread of its own writes the changes,
// in order, with QSettings' default format and place. flush() waits for them,
// and so does the application's end.
//
//   SettingsWriter::set({{"recent/files", files}, {"recent/folder", folder}});
//   const QStringList files = SettingsWriter::value("recent/files").toStringList();
//   SettingsWriter::flush();  // before the settings' place changes (tests)

#include <QVariantMap>

namespace stelvane {

class SettingsWriter {
public:
    // Kept together: written in one go.
    static void set(const QVariantMap& values);
    // A value still to be written, else QSettings' value.
    static QVariant value(const QString& key, const QVariant& fallback = {});
    // Returns once every change set before it is on disk (or failed to be).
    static void flush();
};

}  // namespace stelvane
