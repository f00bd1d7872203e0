// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// What the window's own reading, showing, preparing, searching and closing
// cost the user: the GUI thread's longest stall (a 5 ms precise timer's
// lateness) and the time until the window is usable and until all is in,
// next to reading the same bytes from disk plus countlen.
//
//   bench_loading DATA_DIR [RESULT]
//
// DATA_DIR holds pf00009-10036.fa; RESULT is its FFT-NS-1 alignment (made
// with `mafft --retree 1 --maxiterate 0` when not given). A 62 MiB file and
// 50 MiB of text are generated from the family.
#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/largeblocks.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/process/process.h"
#include "stelvane/common/process/processjob.h"
#include "stelvane/common/widgets/searchwidget.h"
#include "stelvane/tandelo/core/engine.h"
#include "stelvane/tandelo/gui/main.h"
#include "stelvane/tandelo/gui/runpart.h"
#include "stelvane/tandelo/gui/texteditinput.h"
#include "support/families.h"
#include "support/stalltrace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStateMachine>
#include <QTimer>
#include <cstdio>

using namespace stelvane;
using namespace stelvane::tandelo;
using namespace bench;

namespace {

// The result a run "finds": the alignment named by BENCH_RESULT, copied into its folder.
ProcessJobRegistration copyResult("bench.window.copy_result", [](const QVariantMap& state,
                                                                 const QVariantList&,
                                                                 const QVariantMap&) {
    const auto analysis = MultipleSequenceAlignment::fromVariant(state);
    QFile::copy(qEnvironmentVariable("BENCH_RESULT"), analysis->target + "/pre");
    return QVariant(QVariantList{analysis->target, "FFT-NS-1"});
});

struct Probe {
    Probe() {
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            worst = std::max(worst, now - last - 5'000'000);
            last = now;
        });
        clock.start();
        tick.start(5);
    }
    // Runs the loop until `done`; the seconds it took. It sleeps between events
    // (the tick wakes it): with a time limit, processEvents polls, and a loop
    // that spins takes a core from the threads that do the window's work.
    double until(const std::function<bool()>& done) {
        while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return clock.nsecsElapsed() / 1e9;
    }
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
};

void report(const char* what, double usable, double all, double reference, const Probe& p) {
    std::printf("%-28s usable %7.3f s  all in %7.3f s  ratio %5.2f  longest stall %6.1f ms\n", what,
                usable, all, reference > 0 ? usable / reference : 0.0, p.worst / 1e6);
    std::fflush(stdout);
}

// The median of three: one countlen of a small file varies by a third.
double readAndCount(const QString& path) {
    std::vector<double> times;
    for (int i = 0; i < 3; ++i)
        times.push_back(timed([&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            while (!file.read(4 << 20).isEmpty()) {
            }
            engine().countlen(path, EngineStreams::standard());
        }));
    return median(times);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileError("Cannot read " + path);
    return file.readAll();
}

void open(Main& w, const char* what, const QString& path) {
    const double reference = readAndCount(path);
    Probe p;
    w.handleOpen(path);
    const double usable = p.until([&] { return !w.loading(); });
    const double all = p.until([&] { return !w.findChild<TextEditInput*>()->filling(); });
    report(what, usable, all, reference, p);
}

}  // namespace

int main(int argc, char** argv) {
    const stelvane::LargeBlocks mapped;  // as the program has it
    if (auto code = takeOver(argc, argv)) return *code;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [RESULT]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    auto work = TemporaryDirectory::make("bench_loading_");
    const QString family = QString(argv[1]) + "/pf00009-10036.fa";
    QString result = argc > 2 ? QString(argv[2]) : work->path() + "/result.fas";
    if (argc <= 2)
        runProgram("/usr/bin/mafft", {"--retree", "1", "--maxiterate", "0", "--quiet", family},
                   result);
    qputenv("BENCH_RESULT", result.toLocal8Bit());
    const QByteArray one = readAll(family);
    QByteArray big;
    while (big.size() < 62 << 20) big += one;
    const QString bigPath = work->path() + "/big62.fa";
    FileIO::open(bigPath, "w")->writeBytes(big);

    StallTrace trace;
    auto w = std::make_unique<Main>();
    ToolDialog::setMessageBoxHook([](QMessageBox* box) { box->accept(); });
    w->show();
    open(*w, "open 62 MiB file", bigPath);
    open(*w, "open pf00009-10036", family);
    {
        const double reference = readAndCount(result);
        w->findChild<RunPart*>()->job = "bench.window.copy_result";
        Probe p;
        w->commands().run->trigger();
        double done = 0;
        QObject::connect(
            w->findChild<RunPart*>()->child(), &Process::done, w.get(),
            [&] { done = p.clock.nsecsElapsed() / 1e9; }, Qt::DirectConnection);
        const double usable = p.until([&] { return !w->loading() && !w->running(); }) - done;
        // The alignment view shows it; the text view fills once chosen, below.
        const double all = w->findChild<AlignmentPane*>()->showsAlignment() ? usable : p.until([&] {
            return !w->findChild<TextEditOutput*>()->filling();
        }) - done;
        report("show the 10,036-row result", usable, all, reference, p);
    }
    if (w->findChild<AlignmentPane*>()->showsAlignment()) {
        Probe p;
        w->findChild<AlignmentPane*>()->toggleAction()->trigger();
        const double all = p.until([&] { return !w->findChild<TextEditOutput*>()->filling(); });
        report("then its text view", all, all, 0, p);
        w->findChild<AlignmentPane*>()
            ->toggleAction()
            ->trigger();  // the choice is remembered: back as it was
    }
    {
        Probe p;
        int applied = 0;
        QObject::connect(w.get(), &Main::findApplied, w.get(), [&] { ++applied; });
        w->findChild<SearchWidget*>()->setText("no such motif");
        w->commands().findNext->trigger();
        const double all = p.until([&] { return applied > 0; });
        report("find in both views", all, all, 0, p);
    }
    {
        w->findChild<TextEditInput*>()->clear();
        auto* data = new QMimeData;
        data->setText(QString::fromLatin1(big.left(50 << 20)));
        QApplication::clipboard()->setMimeData(data);
        Probe p;
        w->findChild<TextEditInput*>()->paste();
        const double pasted = p.until([&] { return !w->findChild<TextEditInput*>()->filling(); });
        w->findChild<RunPart*>()->job = "bench.window.copy_result";
        w->commands().run->trigger();
        const double prepared = p.until([&] { return w->running() || !w->loading(); });
        report("paste 50 MiB, then Run", pasted, prepared, 0, p);
        p.until([&] { return !w->loading() && !w->running(); });
    }
    {
        Probe p;
        const double closed = timed([&] { w.reset(); });
        p.until([] { return true; });
        report("close with both views full", closed, closed, 0, p);
    }
    return 0;
}
