// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The file dialogs a tool asks its user with, behind one seam so that tests
// can answer them: a hook, when set, replaces every dialog.
//
//   const QString name = askFileName({FileRequest::Open, this, "Tandelo - Open File",
//                                     QDir::currentPath(), "All Files (*)"});
//   if (name.isEmpty()) return;   // cancelled
//
//   FileDialogHook previous = setFileDialogHook([](const FileRequest&) { return path; });

#include <QString>
#include <functional>

class QWidget;

namespace stelvane::widgets {

struct FileRequest {
    enum Kind { Open, Save };
    Kind kind;
    QWidget* parent;
    QString caption;
    QString directory;  // start folder, or proposed file for a save
    QString filter;     // one or more, separated by ";;"
    // For a save among several filters: set to the filter chosen. The proposed
    // name's suffix follows the filter chosen in the dialog.
    QString* chosenFilter = nullptr;
};

// The chosen file name, or an empty text when the user cancelled.
QString askFileName(const FileRequest& request);

// `name` with the first suffix `filter` lists ("Clustal (*.aln *.clustal)": .aln)
// in place of its own; unchanged for a filter without suffixes.
QString withFilterSuffix(const QString& name, const QString& filter);

using FileDialogHook = std::function<QString(const FileRequest&)>;
// Returns the hook it replaces; an empty hook brings the real dialogs back.
FileDialogHook setFileDialogHook(FileDialogHook hook);

}  // namespace stelvane::widgets
