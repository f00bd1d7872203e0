// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Starts a child of itself in the child role once a line arrives on standard
// input, so that a test can replace or remove the executable meanwhile. The
// child prints the name it knows its program by and "image".
#include "stelvane/common/errors.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/process/childrole.h"

#include <QFileInfo>
#include <cstdio>

using namespace stelvane;

namespace {
JobRegistration say("probe.say", [](const QVariantMap&) {
    printOut(QFileInfo(executablePath()).fileName() + QStringLiteral(" image\n"));
    return 0;
});
}  // namespace

int main(int argc, char** argv) {
    if (auto code = takeOver(argc, argv)) return *code;
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 2;
    try {
        return startChildRole(QStringLiteral("probe.say"), {})->wait();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
