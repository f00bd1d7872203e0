// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/f2cl.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/process/childprocess.h"
#include "stelvane/tandelo/core/engineerror.h"
#include "stelvane/tandelo/core/formats/f2clrows.h"
#include "stelvane/tandelo/core/mafftfolder.h"

#include <fcntl.h>
#include <QFileInfo>
#include <QHash>

namespace stelvane::tandelo::formats {

// Runs MAFFT's f2cl as a child process on an alignment and returns what it wrote. The text goes
// through files in a temporary folder, and a missing program or a failed run ends in EngineError.
// f2clVersion is built on the same call, with a tiny alignment of its own, while
// refuseCollidingCutNames starts no process and only compares names as f2cl would cut them.
QByteArray runF2cl(const QByteArray& alignment, const QStringList& arguments) {
    const QString program = mafftFolder() + QStringLiteral("/f2cl");
    if (!QFileInfo(program).isExecutable())
        throw EngineError(QStringLiteral("MAFFT's f2cl was not found in %1. Install MAFFT 7 (the "
                                         "Debian package 'mafft') and try again.")
                              .arg(mafftFolder()));
    const TemporaryDirectoryPtr folder = TemporaryDirectory::make(QStringLiteral("tandelo_f2cl_"));
    const QString in = folder->path() + QStringLiteral("/pre");
    const QString out = folder->path() + QStringLiteral("/out");
    // This descriptor lives for one statement; the child gets a second one, whose offset is at the
    // start of the file.
    writeAll(openPath(in, O_WRONLY | O_CREAT | O_TRUNC).get(), alignment, in);
    const UniqueFd input = openPath(in, O_RDONLY);
    // Output to a file, not a pipe, lets f2cl write any amount while this process only waits. Both
    // descriptors must stay open until the child has started.
    const UniqueFd output = openPath(out, O_WRONLY | O_CREAT | O_TRUNC);
    ChildSpec setup(program, arguments);
    setup.stdinFd = input.get();
    setup.stdoutFd = output.get();
    setup.stderrFd = ChildSpec::kNull;  // it prints its settings there
    // A positive code is an exit status, a negative one a signal: -9 is reported as signal 9.
    const int code = ChildProcess::start(setup)->wait();
    if (code != 0)
        throw EngineError(
            QStringLiteral("MAFFT's f2cl %1")
                .arg(code > 0 ? QStringLiteral("failed with exit status %1").arg(code)
                              : QStringLiteral("was killed by %1").arg(signalMessage(-code))));
    return readAll(openPath(out, O_RDONLY).get(), out);
}

// A failure throws out of the static's initialization, so nothing is kept and the next call asks
// again.
QByteArray f2clVersion() {
    // Only f2cl knows the version it prints; a one-row alignment shows it.
    static const QByteArray version = [] {
        const QByteArray header = runF2cl(">a\nA\n", {"-n", "-1", "-c", "x", "-N"});
        // From "(v7.505)", with `open` at 0 and `close` at 7, the 5 bytes after "(v" are taken:
        // 7.505.
        const qsizetype open = header.indexOf("(v"), close = header.indexOf(')', open);
        if (open < 0 || close < 0)
            throw EngineError(
                QStringLiteral("MAFFT's f2cl wrote no version in its Clustal header. "
                               "Install MAFFT 7 (the Debian package 'mafft')."));
        return header.mid(open + 2, close - open - 2);
    }();
    return version;
}

// The map leads from each cut name to the full name that gave it, so the error can show both. At
// length 10, sequence_10a and sequence_10b both become sequence_1. Identical full names collide
// too.
void refuseCollidingCutNames(const Records& alignment, qsizetype length, const QString& format) {
    QHash<QByteArray, QByteArray> seen;
    for (const Record& row : alignment) {
        const QByteArray cut = f2clCutName(row.name, length).toByteArray();
        const auto earlier = seen.constFind(cut);
        if (earlier != seen.constEnd())
            throw ValueError(
                QStringLiteral("%1 cuts names to %2 characters, which makes %3 and %4 both %5 "
                               "and would mix up their sequences. Save as relaxed PHYLIP "
                               "(full names) instead, or rename the sequences.")
                    .arg(format)
                    .arg(length)
                    .arg(shown(*earlier), shown(row.name), shown(cut)));
        seen.insert(cut, row.name);
    }
}

}  // namespace stelvane::tandelo::formats
