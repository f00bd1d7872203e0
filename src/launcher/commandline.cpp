// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "commandline.h"

#include "stelvane/common/io/streamholder.h"
#include "stelvane/tandelo/version.h"

#include <cstring>

namespace stelvane::tandelo {

namespace {

const char* const kHelp =
    "Usage: tandelo [OPTION]... [FILE]\n"
    "Opens the window for multiple sequence alignment with MAFFT, and FILE in it.\n"
    "\n"
    "  -h, --help     Show this help and exit.\n"
    "  -v, --version  Show the version and exit.\n"
    "  --             End the options: the next argument is the file.\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are taken as well. To align without\n"
    "a window, use tandelo-align.\n";

bool is(const char* argument, const char* shortName, const char* longName) {
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

}  // namespace

std::optional<int> answerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] != '-' || std::strcmp(argument, "-") == 0 ||
            std::strcmp(argument, "--") == 0)
            break;
        if (is(argument, "-h", "--help")) {
            printOut(QString::fromLatin1(kHelp));
            return 0;
        }
        if (is(argument, "-v", "--version")) {
            printOut(QStringLiteral("tandelo %1\n").arg(QLatin1String(kTandeloVersion)));
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace stelvane::tandelo
