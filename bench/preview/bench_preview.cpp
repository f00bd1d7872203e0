// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// previewPath of a 50 MiB FASTA file (limit 52428800) against a bare QTextEdit
// showing the same text (reading the file as UTF-8, then setPlainText): time and
// peak memory, each run in a fresh child process of this program, the two
// alternated. The bare widget's setPlainText alone is printed too.
//
//   bench_preview FASTA_SOURCE [ROUNDS]
//
// FASTA_SOURCE is repeated until the file reaches 50 MiB (e.g. pf00009-10036.fa).
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/process/relayedrun.h"
#include "stelvane/tandelo/core/engine.h"
#include "stelvane/tandelo/core/registration.h"
#include "stelvane/tandelo/gui/registration.h"
#include "stelvane/tandelo/gui/texteditinput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

long peakKiB() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Each measurement runs in a child of its own, which needs its own application object.
std::unique_ptr<QApplication> offscreenApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

int measured(const QVariantMap& payload, bool ours) {
    const auto app = offscreenApplication();
    const QString path = payload["path"].toString();
    QElapsedTimer timer;
    double seconds;
    if (ours) {
        TextEditOutput view;
        timer.start();
        view.previewPath(path, 52428800);
        seconds = double(timer.nsecsElapsed()) / 1e9;
    } else {
        // What a bare widget needs to show the file: read it as text, set it.
        QTextEdit view;
        timer.start();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(file.readAll());
        const double reading = double(timer.nsecsElapsed()) / 1e9;
        view.setPlainText(text);
        seconds = double(timer.nsecsElapsed()) / 1e9;
        std::fprintf(stderr, "  bare: reading %.2f s, setPlainText %.2f s\n", reading,
                     seconds - reading);
    }
    std::printf("%f %ld\n", seconds, peakKiB());
    return 0;
}

// Where previewPath's time goes: reading, counting, showing.
int parts(const QVariantMap& payload) {
    const auto app = offscreenApplication();
    const QString path = payload["path"].toString();
    QElapsedTimer timer;
    timer.start();
    QString text = readTextPrefix(path, 52428800);
    const double read = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    engine().countlen(path, EngineStreams::standard());
    const double count = double(timer.nsecsElapsed()) / 1e9;
    TextEditOutput view;
    timer.restart();
    view.setPlainText(text);
    const double show = double(timer.nsecsElapsed()) / 1e9;
    std::fprintf(stderr, "read %.2f s, countlen %.2f s, setPlainText %.2f s\n", read, count, show);
    std::printf("%f %ld\n", read + count + show, peakKiB());
    return 0;
}

JobRegistration partsJob("bench.preview.parts", parts);
JobRegistration oursJob("bench.preview.ours",
                        [](const QVariantMap& p) { return measured(p, true); });
JobRegistration bareJob("bench.preview.bare",
                        [](const QVariantMap& p) { return measured(p, false); });

std::pair<double, double> runChild(const QString& job, const QString& path) {
    RelayOptions options;
    options.captureOutput = true;
    options.start = [&](const ChildSpec& setup) {
        return startChildRole(job, {{"path", path}}, setup);
    };
    auto sink = FileIO::null();
    const auto outcome = runRelayed(ChildSpec(), sink, standardStreams().stream("stderr"), options);
    const QList<QByteArray> words = outcome.output.trimmed().split('\n').last().split(' ');
    if (outcome.exitCode != 0 || words.size() != 2)
        throw RuntimeError("measurement failed: " + job);
    return {words[0].toDouble(), words[1].toDouble()};
}

}  // namespace

int main(int argc, char** argv) {
    stelvane::tandelo::registerCore();
    stelvane::tandelo::registerGui();
    if (auto code = takeOver(argc, argv)) return *code;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FASTA_SOURCE [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) return 1;
    const QByteArray unit = source.readAll();
    QByteArray text;
    while (text.size() < 50 * 1024 * 1024) text += unit;
    text.truncate(text.lastIndexOf('>', 50 * 1024 * 1024));  // whole records, just under 50 MiB
    auto dir = TemporaryDirectory::make("bench_preview_");
    const QString path = dir->path() + "/big.fa";
    FileIO::open(path, "w")->writeBytes(text);

    if (qEnvironmentVariableIsSet("BENCH_PREVIEW_PARTS"))
        runChild("bench.preview.parts", path);  // says on stderr
    double ourTime = 0, bareTime = 0, ourPeak = 0, barePeak = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto ours = runChild("bench.preview.ours", path);
        const auto bare = runChild("bench.preview.bare", path);
        ourTime += ours.first, ourPeak += ours.second, bareTime += bare.first,
            barePeak += bare.second;
        std::printf("round %d: previewPath %.2f s %.0f MiB | bare widget %.2f s %.0f MiB\n", r + 1,
                    ours.first, ours.second / 1024, bare.first, bare.second / 1024);
    }
    std::printf("file %.1f MiB; time ratio %.3f, peak memory ratio %.3f\n",
                double(text.size()) / 1048576, ourTime / bareTime, ourPeak / barePeak);
    return 0;
}
