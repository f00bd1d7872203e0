// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/mafftfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace stelvane::tandelo {

namespace {

// The `mafft` driver script names its programs' folder in a line "prefix=...".
QString folderNamedByScript() {
    const QString script = QStandardPaths::findExecutable(QStringLiteral("mafft"));
    QFile file(QFileInfo(script).canonicalFilePath());
    if (script.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    static const QRegularExpression prefix(QStringLiteral("^\\s*prefix=(/[^\\s\"'$`;]+)\\s*$"),
                                           QRegularExpression::MultilineOption);
    // The script is small; a foreign binary of that name is read only so far.
    const QRegularExpressionMatch match = prefix.match(QString::fromUtf8(file.read(1 << 20)));
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

QStringList mafftFolderCandidates() {
    QStringList candidates{QStringLiteral(TANDELO_MAFFT_LIBEXEC)};
    const QString named = folderNamedByScript();
    if (!named.isEmpty()) candidates << named;
    candidates << QStringLiteral("/usr/lib/mafft/lib/mafft") << QStringLiteral("/usr/libexec/mafft")
               << QStringLiteral("/usr/local/libexec/mafft")
               << QStringLiteral("/usr/local/lib/mafft");
    candidates.removeDuplicates();
    return candidates;
}

QString mafftFolder() {
    static const QString found = [] {
        const QStringList candidates = mafftFolderCandidates();
        for (const QString& folder : candidates)
            if (QFileInfo(folder + QStringLiteral("/disttbfast")).isExecutable()) return folder;
        return candidates.first();
    }();
    return found;
}

}  // namespace stelvane::tandelo
