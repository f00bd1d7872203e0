// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/run.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/largeblocks.h"
#include "stelvane/common/process/signalnotifier.h"
#include "stelvane/common/widgets/textfill.h"
#include "stelvane/tandelo/gui/main.h"
#include "stelvane/tandelo/version.h"

#include <QApplication>
#include <QFileInfo>
#include <QThreadPool>
#include <csignal>
#include <optional>

namespace stelvane::tandelo {

int run(int argc, char** argv) {
    // Text documents of tens of MiB grow without copies (see LargeBlocks).
    const LargeBlocks mapped;
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationVersion(QLatin1String(kTandeloVersion));
    // Remembered choices and recent files: ~/.config/Stelvane/tandelo.conf.
    QApplication::setOrganizationName(QStringLiteral("Stelvane"));
    // The desktop entry this window belongs to: docks show its icon, and Wayland its app id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.stelvane.Tandelo"));
    QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--"))
        arguments.removeFirst();  // it ended the options; the file may start with "-"
    std::unique_ptr<Main> window;
    try {
        window = std::make_unique<Main>(nullptr, [arguments](Main* main) {
            if (!arguments.isEmpty()) main->handleOpen(arguments.first());
        });
    } catch (...) {
        printErr(QStringLiteral("%1: %2\n")
                     .arg(QFileInfo(QApplication::applicationFilePath()).fileName(),
                          Error::fromCurrentException()->message()));
        return 1;
    }
    window->setWindowFlags(Qt::Window);
    window->setModal(true);
    // A logout or kill ends the program as a confirmed close would: the run's
    // engine stops, and the window's directories go with it below.
    std::optional<int> signalled;
    SignalNotifier stop({SIGTERM, SIGHUP, SIGINT, SIGQUIT});
    QObject::connect(&stop, &SignalNotifier::raised, &app, [&window, &signalled](int number) {
        signalled = 128 + number;
        window->keepRecoveryOnClose();
        window->msgCloseAll();
        window->reject(true);
    });
    // The window is the program: once it has closed, the program ends.
    QObject::connect(window.get(), &QDialog::finished, &app, [] { QCoreApplication::exit(0); });
    window->show();
    const int code = QApplication::exec();
    window.reset();
    // Documents are still being released off the thread, and pooled reads may be
    // finishing; the application must outlive both.
    stelvane::widgets::TextFill::waitForReleases();
    QThreadPool::globalInstance()->waitForDone();
    return signalled.value_or(code);
}

}  // namespace stelvane::tandelo
