// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Answers resource requests as a program of this build would, from wherever
// its executable lies: the first line is the layout, then one line for each
// argument, "common:<path>" or "<package>:<path>". The argument "drop-root"
// removes the data root beside the executable (and says "dropped"), so that a
// lookup worked out again would find another layout.
#include "stelvane/common/errors.h"
#include "stelvane/common/resources/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace stelvane::resources;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // What the front end's code declares.
    static const Package gui("stelvane.tandelo.gui");
    const bool packaged = layout().way() == ResourceLayout::Way::Packaged;
    std::printf("%s\n", packaged ? "packaged" : "installed");
    for (const QString& request : app.arguments().mid(1)) {
        if (request == "drop-root") {
            QDir(app.applicationDirPath() + "/" + ResourceLayout::dataRootName())
                .removeRecursively();
            std::printf("dropped\n");
            continue;
        }
        const QString package = request.section(':', 0, 0), path = request.section(':', 1);
        try {
            const QString found = package == "common" ? get(path) : get(package, path);
            std::printf("%s\n", qPrintable(found));
        } catch (const stelvane::Error& e) {
            std::printf("%s: %s\n", qPrintable(e.kind()), qPrintable(e.message()));
        }
    }
    return 0;
}
