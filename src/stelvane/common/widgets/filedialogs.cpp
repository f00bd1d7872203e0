// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace stelvane::widgets {

namespace {
// Asks for file names through one process-wide hook when it is set, and through Qt's dialogs
// otherwise. The hook sits in a function-local static, built on first use, which askFileName()
// reads on each call and setFileDialogHook() swaps without a lock. Saves get a dialog of their
// own, which uses withFilterSuffix() to keep the name in step with the filter.
FileDialogHook& hook() {
    static FileDialogHook current;
    return current;
}

// A save dialog whose proposed name takes the suffix of the filter chosen.
QString askSaveName(const FileRequest& request) {
    const QFileInfo proposed(request.directory);
    const bool folder = proposed.isDir();
    QFileDialog dialog(request.parent, request.caption,
                       folder ? request.directory : proposed.path(), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!folder) dialog.selectFile(proposed.fileName());
    const auto follow = [&dialog](const QString& filter) {
        const QString typed = dialog.selectedFiles().value(0);
        if (!typed.isEmpty())
            dialog.selectFile(QFileInfo(withFilterSuffix(typed, filter)).fileName());
        // A dummy name brings out the filter's suffix: "x" becomes "x.aln" and yields "aln", while
        // a filter without suffixes leaves "x" and so no default suffix.
        dialog.setDefaultSuffix(QFileInfo(withFilterSuffix(QStringLiteral("x"), filter)).suffix());
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    // The signal reports only later choices, so the initial filter is applied by hand.
    follow(dialog.selectedNameFilter());
    if (dialog.exec() != QDialog::Accepted) return {};
    if (request.chosenFilter) *request.chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString withFilterSuffix(const QString& name, const QString& filter) {
    static const QRegularExpression firstSuffix(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = firstSuffix.match(filter);
    if (!match.hasMatch()) return name;
    const QFileInfo info(name);
    // Only the last suffix goes: "a.b.txt" keeps "a.b". A name like ".hidden" has nothing before
    // its suffix and stays whole, giving ".hidden.aln".
    const QString base = info.suffix().isEmpty() || info.completeBaseName().isEmpty()
                             ? info.fileName()
                             : info.completeBaseName();
    // path() is "." for a bare name, which would turn "tree" into "./tree.aln".
    const QString folder =
        name.contains(QLatin1Char('/')) ? info.path() + QLatin1Char('/') : QString();
    return folder + base + QLatin1Char('.') + match.captured(1);
}

QString askFileName(const FileRequest& request) {
    if (hook()) return hook()(request);
    if (request.kind == FileRequest::Save) return askSaveName(request);
    return QFileDialog::getOpenFileName(request.parent, request.caption, request.directory,
                                        request.filter);
}

FileDialogHook setFileDialogHook(FileDialogHook replacement) {
    return std::exchange(hook(), std::move(replacement));
}

}  // namespace stelvane::widgets
