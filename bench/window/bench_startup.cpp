// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Time from process start to the window shown with its machine started (the
// start hook called), against a bare application showing an empty dialog.
// Each round starts both as fresh processes of this executable, alternately,
// and takes the time until the child says it is ready.
//
//   bench_startup [ROUNDS]        QT_QPA_PLATFORM as set (offscreen, or xcb under Xvfb)
#include "stelvane/common/process/childrole.h"
#include "stelvane/tandelo/core/registration.h"
#include "stelvane/tandelo/gui/main.h"
#include "stelvane/tandelo/gui/registration.h"
#include "support/families.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

using namespace stelvane;

namespace {

void ready() {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// As the program does it: application, style, window with its start hook, shown.
int window(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    tandelo::Main main(nullptr, [](tandelo::Main*) { ready(); });
    main.setWindowFlags(Qt::Window);
    main.setModal(true);
    main.show();
    return QApplication::exec();
}

// With `text`, one label in the dialog: the first text shown pays for the
// font database, which an empty dialog never opens.
int bare(int argc, char** argv, const char* text = nullptr) {
    QApplication app(argc, argv);
    QDialog dialog;
    if (text) (new QVBoxLayout(&dialog))->addWidget(new QLabel(QString::fromUtf8(text)));
    dialog.show();
    QTimer::singleShot(0, &ready);  // once the loop runs, as the machine's start
    return QApplication::exec();
}

double startUntilReady(const QString& mode) {
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(executablePath(), {mode});
    if (!child.waitForReadyRead(60000)) throw RuntimeError(mode + " never became ready");
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    child.waitForFinished();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    stelvane::tandelo::registerCore();
    stelvane::tandelo::registerGui();
    if (auto code = takeOver(argc, argv)) return *code;
    if (argc > 1 && std::strcmp(argv[1], "--window") == 0) return window(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return bare(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) return bare(argc, argv, "Tandelo");
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    std::vector<double> ours, theirs, labelled;
    startUntilReady("--bare");  // the first start pays for cold caches
    for (int r = 0; r < rounds; ++r) {
        theirs.push_back(startUntilReady("--bare"));
        ours.push_back(startUntilReady("--window"));
        labelled.push_back(startUntilReady("--label"));
    }
    std::printf("platform %s, %d rounds, medians\n",
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                    ? "default"
                    : qgetenv("QT_QPA_PLATFORM").constData(),
                rounds);
    std::printf("empty dialog        %8.1f ms\n", bench::median(theirs) * 1e3);
    std::printf("dialog with a label %8.1f ms\n", bench::median(labelled) * 1e3);
    std::printf("window              %8.1f ms\n", bench::median(ours) * 1e3);
    std::printf("ratio to the empty dialog    %6.2f\n",
                bench::median(ours) / bench::median(theirs));
    std::printf("ratio to the labelled dialog %6.2f\n",
                bench::median(ours) / bench::median(labelled));
    return 0;
}
