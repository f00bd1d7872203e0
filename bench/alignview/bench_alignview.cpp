// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The alignment view against the text view, measured in this process.
//
//   bench_alignview all DATA_DIR     makes the inputs (MAFFT's FFT-NS-1 result for
//                                    pf00009-10036.fa; a generated 100,000 x 1,000
//                                    alignment), then runs each case below in a fresh
//                                    process, the scrolling at device pixel ratio 1 and 2
//   bench_alignview load FILE        the file read on a worker thread, handed to the view,
//                                    first frame painted: time from "have the file", the
//                                    longest stall of the GUI thread meanwhile (a 5 ms
//                                    precise timer's lateness), resident memory added
//   bench_alignview scroll FILE      frame times paging down and jumping to the last row
//   bench_alignview text FILE        the same file in a QTextEdit, as the window shows
//                                    results today (read and set on the GUI thread)
//   bench_alignview generate ROWS COLUMNS DIR   writes a generated alignment, for the cases
#include "alignview/inputs.h"
#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/largeblocks.h"
#include "stelvane/common/threading/workerthread.h"
#include "support/families.h"

#include <unistd.h>
#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

using namespace stelvane;
using namespace bench;
using stelvane::widgets::AlignmentLayout;

namespace {

// The second field of statm counts resident pages, hence the page size: 2,500 pages of 4,096 bytes
// are 10,240,000 bytes. Callers use differences between two readings; a file that cannot be opened
// reads as 0.
qint64 residentBytes() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// The longest lateness of a 5 ms precise timer, in ms, until `until` holds.
double longestStall(const QElapsedTimer& clock, const std::function<bool()>& until) {
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    qint64 since = clock.nsecsElapsed(), worst = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // The timer fires from this thread's event loop, so whatever blocks the loop makes the
        // next tick late. A gap of 12 ms between ticks counts as 7 ms; a tick that comes early
        // gives a negative value and leaves worst as it was.
        worst = std::max(worst, now - since - 5'000'000);
        since = now;
        // The condition is tested after the gap has been recorded, so the last wait before
        // quitting still counts.
        if (until()) loop.quit();
    });
    tick.start(5);
    loop.exec();
    return double(worst) / 1e6;
}

// Sorts its own copy, so the caller's order stays. The index is cut off at the last element: of 40
// values, 0.5 picks index 20, 0.99 picks 39, and 1.0 would give 40 but is held to 39, the maximum.
// An empty list gives 0.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * values.size()))];
}

// Shows the widget at a fixed size, so that frames of different views cover the same area, and
// handles events for half a second so that the work of showing it is over before measuring starts.
template <class Widget>
void showSettled(Widget& widget) {
    widget.resize(1200, 760);
    widget.show();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// repaint paints before it returns, where update would only queue the work and leave the timer
// nothing to measure. timed gives seconds, hence the factor.
double frameMs(QWidget* viewport) {
    return timed([&] { viewport->repaint(); }) * 1e3;
}

int load(const QString& path) {
    AlignmentView view;
    showSettled(view);
    const qint64 before = residentBytes();
    QElapsedTimer clock;
    clock.start();
    // Negative until the first frame is painted. The handler that sets it and the condition that
    // reads it both run on the GUI thread, so it needs no lock.
    qint64 painted = -1;
    // The path is captured by value, so the worker thread holds a string of its own.
    WorkerThread reader([path](const QVariantList&, const QVariantMap&) {
        return QVariant::fromValue(AlignmentModelPtr(AlignmentModel::fromFile(path)));
    });
    // With the view as context and a queued connection, the handler runs in the GUI thread's event
    // loop, which longestStall keeps turning. Handing over the model and painting it therefore
    // count as a stall if they are slow.
    QObject::connect(
        &reader, &WorkerThread::done, &view,
        [&](const QVariant& model) {
            view.setModel(model.value<AlignmentModelPtr>());
            view.viewport()->repaint();
            painted = clock.nsecsElapsed();
        },
        Qt::QueuedConnection);
    reader.start();
    // Watching goes on for 200 ms after the first frame, so that work the view puts off until then
    // is caught too.
    const double stall = longestStall(
        clock, [&] { return painted >= 0 && clock.nsecsElapsed() - painted > 200'000'000; });
    const double bytes = double(QFileInfo(path).size());
    std::printf(
        "%-28s rows %7d  file %7.1f MB  first frame %7.1f ms  longest stall %5.1f ms  "
        "memory added %7.1f MB (%.2fx file; model %.2fx)\n",
        qPrintable(QFileInfo(path).fileName()), view.model()->rowCount(), bytes / 1e6,
        double(painted) / 1e6, stall, double(residentBytes() - before) / 1e6,
        double(residentBytes() - before) / bytes, double(view.model()->memoryBytes()) / bytes);
    return 0;
}

void report(const char* what, const std::vector<double>& frames) {
    std::printf("  %-26s frames %4zu  median %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", what,
                frames.size(), percentile(frames, 0.5), percentile(frames, 0.99),
                percentile(frames, 1.0));
}

// The model is read and set before the view is shown and settled, so loading is not part of any
// frame time.
int scroll(const QString& path) {
    AlignmentView view;
    view.setModel(AlignmentModel::fromFile(path));
    showSettled(view);
    std::printf("%-28s device pixel ratio %.0f, %d x %d cells of %d x %d px\n",
                qPrintable(QFileInfo(path).fileName()), view.devicePixelRatioF(),
                view.model()->rowCount(), view.model()->columnCount(), view.cellRect(0, 0).width(),
                view.cellRect(0, 0).height());
    QScrollBar* down = view.verticalScrollBar();
    // Letters first, then the overview at zoom 0; the labels given to report depend on the zoom
    // being zero or not.
    for (int zoom : {AlignmentLayout::kDefaultZoom, 0}) {
        view.setZoom(zoom);
        std::vector<double> pages, jumps;
        down->setValue(0);
        // Stops at 300 pages or at the last row, whichever comes first. An alignment that fits the
        // viewport gives no frames, and report then prints zeros.
        for (int page = 0; page < 300 && down->value() < down->maximum(); ++page) {
            down->triggerAction(QScrollBar::SliderPageStepAdd);
            pages.push_back(frameMs(view.viewport()));
        }
        for (int jump = 0; jump < 40; ++jump) {
            // Even jumps go to the end and odd ones back to the start, 20 of each, so no two jumps
            // in a row go to the same end.
            down->triggerAction(jump % 2 ? QScrollBar::SliderToMinimum
                                         : QScrollBar::SliderToMaximum);
            jumps.push_back(frameMs(view.viewport()));
        }
        report(zoom ? "page down (letters)" : "page down (overview)", pages);
        report(zoom ? "jump last/first (letters)" : "jump last/first (overview)", jumps);
    }
    return 0;
}

// Reading, decoding, setting the text and painting all happen inside one timed call on the GUI
// thread, so the first-frame time is also the time the window would be frozen.
int text(const QString& path) {
    QTextEdit edit;
    showSettled(edit);
    const qint64 before = residentBytes();
    const double first = timed([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw FileError("Cannot read " + path);
        edit.setPlainText(QString::fromUtf8(file.readAll()));
        edit.viewport()->repaint();
    });
    std::vector<double> pages;
    QScrollBar* down = edit.verticalScrollBar();
    for (int page = 0; page < 300 && down->value() < down->maximum(); ++page) {
        down->triggerAction(QScrollBar::SliderPageStepAdd);
        pages.push_back(frameMs(edit.viewport()));
    }
    down->triggerAction(QScrollBar::SliderToMaximum);
    const double jump = frameMs(edit.viewport());
    std::printf(
        "%-28s QTextEdit: first frame %8.1f ms (GUI thread blocked throughout)  "
        "memory added %7.1f MB (%.2fx file)  jump to end %.1f ms\n",
        qPrintable(QFileInfo(path).fileName()), first * 1e3, double(residentBytes() - before) / 1e6,
        double(residentBytes() - before) / double(QFileInfo(path).size()), jump);
    report("page down (text)", pages);
    return 0;
}

// Each case in a process of its own, so that memory and caches start afresh.
void runCase(const QStringList& args, const QString& scale, int timeoutMs = 600000) {
    QProcess self;
    auto env = QProcessEnvironment::systemEnvironment();
    // Qt takes the scale factor from the environment when the application starts, so it has to be
    // set for the child before it is launched.
    env.insert("QT_SCALE_FACTOR", scale);
    self.setProcessEnvironment(env);
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QCoreApplication::applicationFilePath(), args);
    if (!self.waitForFinished(timeoutMs)) {
        // The second wait lets the killed process end before the next case starts, so that the two
        // do not compete for the machine.
        self.kill();
        self.waitForFinished();
        std::printf("%s %s: gave up after %d s\n", qPrintable(args.value(0)),
                    qPrintable(QFileInfo(args.value(1)).fileName()), timeoutMs / 1000);
    }
    // The child writes straight to the same output, past this process's buffer, so buffered text
    // must go out now to stay ahead of the next case's lines.
    std::fflush(stdout);
}

// Both inputs lie in the directory held by work, so it must live until the last child has
// finished. That makes eight runs: two loads, four scrolls and two texts.
int all(const QString& data) {
    auto work = TemporaryDirectory::make("bench_alignview_");
    const QString family =
        mafftResult(data + "/pf00009-10036.fa", work->path(), "pf00009-10036-fftns1.fa");
    const QString generated = generatedAlignment(100000, 1000, work->path());
    for (const QString& file : {family, generated}) runCase({"load", file}, "1");
    for (const char* scale : {"1", "2"})
        for (const QString& file : {family, generated}) runCase({"scroll", file}, scale);
    runCase({"text", family}, "1");
    // Three minutes instead of the default ten: this file is over 100 MB, and the text view may
    // not get through it in reasonable time.
    runCase({"text", generated}, "1", 180000);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const stelvane::LargeBlocks mapped;  // as the program has it
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // already set wins, and the child processes inherit the result.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_alignview all DATA_DIR | load|scroll|text FILE\n");
        return 2;
    }
    try {
        if (args[1] == "all") return all(args[2]);
        // puts returns a negative number on failure, so the comparison gives exit code 0 when the
        // path was printed and 1 when it was not.
        if (args[1] == "generate" && args.size() > 4)
            return std::puts(qPrintable(
                       generatedAlignment(args[2].toInt(), args[3].toInt(), args[4]))) < 0;
        if (args[1] == "load") return load(args[2]);
        if (args[1] == "scroll") return scroll(args[2]);
        if (args[1] == "text") return text(args[2]);
    } catch (const Error& e) {
        std::fprintf(stderr, "bench_alignview: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "bench_alignview: unknown case %s\n", qPrintable(args[1]));
    return 2;
}
