// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "commandline.h"

#include "stelvane/common/io/streamholder.h"
#include "stelvane/tandelo/version.h"

#include <cstdlib>
#include <cstring>

namespace stelvane::tandelo {

namespace {

// Decides from the arguments and the environment whether the program ends before any window: the
// caller gets an exit code, or nullopt to go on. Leading options are scanned first, so help and
// version are answered even where no display exists. Only then is the display checked, by the
// platform's name and the variable holding its server's address.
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

// Whether the window has somewhere to show: the platform Qt would take (its
// -platform argument, else QT_QPA_PLATFORM) finds its server's address. Qt itself
// would abort, telling the user to reinstall.
bool hasDisplay(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // The last -platform wins over earlier ones and the environment. One with nothing after it is
    // passed over, as i + 1 must stay a valid index.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
    // A variable set to the empty string counts as unset.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!platform || !*platform) return set("DISPLAY") || set("WAYLAND_DISPLAY");
    if (std::strncmp(platform, "xcb", 3) == 0) return set("DISPLAY");
    // Compared by prefix, so "wayland-egl" is held to the same variable.
    if (std::strncmp(platform, "wayland", 7) == 0) return set("WAYLAND_DISPLAY");
    return true;  // offscreen, vnc, eglfs...: they need no server's address
}

}  // namespace

std::optional<int> answerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Scanning stops at the file, so "tandelo a.fa --help" shows no help. An empty argument
        // stops it too.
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
    if (!hasDisplay(argc, argv)) {
        printErr(QStringLiteral(
            "tandelo: no display to show the window on (DISPLAY or WAYLAND_DISPLAY is not set): "
            "start it in a desktop session, or align without a window with tandelo-align\n"));
        return 1;
    }
    return std::nullopt;
}

}  // namespace stelvane::tandelo
