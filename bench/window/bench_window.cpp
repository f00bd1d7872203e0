// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window's runs, measured in this process with the real engine.
//
//   bench_window latency DATA_DIR [ROUNDS]  G-INS-i on 50 sequences: Run clicked -> the
//                                           engine's first program started, and Yes on
//                                           "Cancel ongoing analysis?" -> no MAFFT program
//                                           alive, next to a bare fork+exec of true
//   bench_window stall DATA_DIR             longest stall of the GUI thread (a 5 ms timer's
//                                           lateness) while the child aligns 3,000 sequences
//                                           (FFT-NS-1), next to the idle window's before, and
//                                           while the result loads
//   bench_window run DATA_DIR [ROUNDS]      open, run, result loaded, against the `mafft`
//                                           command on the same file and strategy
//
// DATA_DIR holds pf00018-120.fa, pf00009-1036.fa and pf00009-10036.fa.
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/largeblocks.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/process/process.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/registration.h"
#include "stelvane/tandelo/gui/main.h"
#include "stelvane/tandelo/gui/registration.h"
#include "stelvane/tandelo/gui/runpart.h"
#include "support/families.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRadioButton>
#include <QState>
#include <QStateMachine>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace stelvane;
using namespace stelvane::tandelo;
using namespace bench;

namespace {

// The strategy button that carries the name of the method `key`, as the user finds it.
QRadioButton* strategyButton(const Main& window, const QString& key) {
    for (QRadioButton* button : window.findChildren<QRadioButton*>())
        if (button->text() == findMethod(key)->name) return button;
    std::fprintf(stderr, "no strategy button for %s\n", qPrintable(key));
    std::abort();
}

// MAFFT's programs whose working directory is `dir` (never empty: other runs on
// the machine are not ours to count).
QStringList engineProcesses(const QString& dir) {
    if (dir.isEmpty()) {
        std::fprintf(stderr, "no run directory to watch\n");
        std::abort();
    }
    static const QSet<QString> programs{"countlen", "disttbfast", "tbfast", "dvtditr"};
    QStringList found;
    for (const QString& pid : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile comm("/proc/" + pid + "/comm");
        if (!comm.open(QIODevice::ReadOnly) || !programs.contains(comm.readAll().trimmed()))
            continue;
        if (QFileInfo("/proc/" + pid + "/cwd").symLinkTarget() == dir) found << pid;
    }
    return found;
}

void spinUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void waitForEntry(QAbstractState* state) {
    QEventLoop loop;
    QObject::connect(state, &QState::entered, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Window {
    Window() : main(nullptr, [this](Main*) { started = true; }) {
        main.show();
        spinUntil([this] { return started; });
    }
    bool running() const { return main.running(); }
    bool started = false;
    Main main;
};

int latency(const QString& data, int rounds) {
    auto work = TemporaryDirectory::make("bench_inputs_");
    Window w;
    w.main.handleOpen(subset(data + "/pf00009-1036.fa", 50, work->path()));
    spinUntil([&] { return !w.main.loading(); });  // Run is enabled once the file is read
    strategyButton(w.main, "ginsi")->click();
    const RunPart* runs = w.main.findChild<RunPart*>();
    std::vector<double> starts, cancels, forks;
    QString previous;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        w.main.commands().run->trigger();
        // The run's directory is there once Run has started it: before, there is
        // nothing of this round's to watch.
        spinUntil([&] { return !runs->directory().isEmpty() && runs->directory() != previous; });
        const QString dir = previous = runs->directory();
        while (engineProcesses(dir).isEmpty()) {
        }
        starts.push_back(double(timer.nsecsElapsed()) / 1e9);
        spinUntil([&] { return timer.elapsed() > 200; });  // progress flows meanwhile
        MessageBoxResponder yes([&](QMessageBox* box) {
            timer.restart();
            box->button(QMessageBox::Yes)->click();
        });
        w.main.commands().stop->trigger();
        while (!engineProcesses(dir).isEmpty()) {
        }
        cancels.push_back(double(timer.nsecsElapsed()) / 1e9);
        forks.push_back(timed([] { runProgram("/bin/true", {}); }));
    }
    std::printf("%d rounds, G-INS-i on 50 sequences; median (max) in ms\n", rounds);
    std::printf("run -> engine started     %7.1f (%7.1f)\n", median(starts) * 1e3,
                *std::max_element(starts.begin(), starts.end()) * 1e3);
    std::printf("yes -> no engine alive    %7.1f (%7.1f)\n", median(cancels) * 1e3,
                *std::max_element(cancels.begin(), cancels.end()) * 1e3);
    std::printf("fork+exec of true         %7.1f\n", median(forks) * 1e3);
    return 0;
}

// Lateness of a 5 ms timer while `until` is false, in an event loop that sleeps
// between events as the program's does: for each tick, when the interval ended
// and how late, in ns of `clock`.
std::vector<std::pair<qint64, qint64>> stalls(const QElapsedTimer& clock,
                                              const std::function<bool()>& until) {
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    std::vector<std::pair<qint64, qint64>> found;
    qint64 since = clock.nsecsElapsed();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        found.emplace_back(now, now - since - 5'000'000);
        since = now;
        if (until()) loop.quit();
    });
    tick.start(5);
    loop.exec();
    return found;
}

// The longest stall among intervals that ended in (from, to], in ms.
double longest(const std::vector<std::pair<qint64, qint64>>& found, qint64 from, qint64 to) {
    qint64 worst = 0;
    for (const auto& [end, late] : found)
        if (end > from && end <= to) worst = std::max(worst, late);
    return double(worst) / 1e6;
}

int stall(const QString& data) {
    auto work = TemporaryDirectory::make("bench_inputs_");
    Window w;
    w.main.handleOpen(subset(data + "/pf00009-10036.fa", 3000, work->path()));
    spinUntil([&] { return !w.main.loading(); });
    strategyButton(w.main, "fftns1")->click();
    QElapsedTimer clock;
    clock.start();
    // The input's first paint settles in the first second; then the window idles.
    const auto idle = stalls(clock, [&] { return clock.elapsed() > 3000; });
    MessageBoxResponder ok(QMessageBox::Ok);
    const qint64 started = clock.nsecsElapsed();
    w.main.commands().run->trigger();
    // The outcome leaving the watcher ends the run; loading the result is another matter.
    std::atomic<qint64> outcome{std::numeric_limits<qint64>::max()};
    QObject::connect(
        w.main.findChild<RunPart*>()->child(), &Process::done,
        w.main.findChild<RunPart*>()->child(), [&] { outcome = clock.nsecsElapsed(); },
        Qt::DirectConnection);
    // Until a second after the result is in, so that its first paint counts too.
    qint64 idleAgain = 0;
    const auto busy = stalls(clock, [&] {
        if (w.running()) return false;
        if (!idleAgain) idleAgain = clock.nsecsElapsed();
        return clock.nsecsElapsed() - idleAgain > 1'000'000'000;
    });
    std::printf("FFT-NS-1 on 3,000 sequences, %.1f s; longest GUI stall in ms\n",
                (outcome - started) / 1e9);
    std::printf("idle window, 2 s before  %7.1f\n", longest(idle, 1'000'000'000, started));
    std::printf("while the child runs     %7.1f\n", longest(busy, started, outcome));
    std::printf("loading the result       %7.1f\n",
                longest(busy, outcome, std::numeric_limits<qint64>::max()));
    return 0;
}

int run(const QString& data, int rounds) {
    auto work = TemporaryDirectory::make("bench_inputs_");
    struct Case {
        QString file;
        int count;
        QString strategy;
    };
    const Case cases[] = {{"pf00018-120.fa", 50, "ginsi"},
                          {"pf00018-120.fa", 120, "fftns1"},
                          {"pf00009-1036.fa", 1036, "fftns1"}};
    Window w;
    MessageBoxResponder ok(QMessageBox::Ok);
    std::printf("%-8s %6s %10s %10s %7s\n", "strategy", "seqs", "window(s)", "mafft(s)", "ratio");
    for (const Case& c : cases) {
        const QString input = subset(data + "/" + c.file, c.count, work->path());
        strategyButton(w.main, c.strategy)->click();
        std::vector<double> ours, theirs;
        for (int r = 0; r < rounds; ++r) {
            ours.push_back(timed([&] {
                w.main.handleOpen(input);
                spinUntil([&] { return !w.main.loading(); });
                w.main.commands().run->trigger();
                waitForEntry(w.main.findChild<QAbstractState*>("idle/output.complete"));
            }));
            theirs.push_back(
                timed([&] { runProgram("/usr/bin/mafft", mafftOptions(c.strategy) << input); }));
        }
        std::printf("%-8s %6d %10.3f %10.3f %7.3f\n", qPrintable(c.strategy), c.count, median(ours),
                    median(theirs), median(ours) / median(theirs));
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const stelvane::LargeBlocks mapped;  // as the program has it
    stelvane::tandelo::registerCore();
    stelvane::tandelo::registerGui();
    if (auto code = takeOver(argc, argv)) return *code;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s latency|stall|run DATA_DIR [ROUNDS]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // A box no mode expects is a failed run: say so and stop.
    ToolDialog::setMessageBoxHook([](QMessageBox* box) {
        std::fprintf(stderr, "unexpected box: %s %s\n", qPrintable(box->text()),
                     qPrintable(box->informativeText()));
        std::exit(1);
    });
    const QString mode = argv[1], data = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    if (mode == "latency") return latency(data, rounds);
    if (mode == "stall") return stall(data);
    return run(data, rounds);
}
