// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A folder of its own for the user's QSettings while it lives, so that a test
// starts from no remembered choices and leaves none behind; then the folder
// of QStandardPaths' test mode (which the GUI test runner turns on) again.
// Changes still being written go where they were meant to on either side.
//
//   QTemporaryDir dir;
//   SettingsFolder settings(dir.path());
//   QSettings().setValue("recent/files", ...);   // lands in dir

#include "stelvane/common/io/settingswriter.h"

#include <QSettings>
#include <QStandardPaths>

namespace testing_support {

class SettingsFolder {
public:
    [[nodiscard]] explicit SettingsFolder(const QString& folder) {
        stelvane::SettingsWriter::flush();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    }
    ~SettingsFolder() {
        stelvane::SettingsWriter::flush();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;
};

}  // namespace testing_support
