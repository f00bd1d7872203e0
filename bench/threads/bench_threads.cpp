// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align with its default threads (every available processor) against the
// `mafft` command with the same strategy, unthreaded and with `--thread N` where that
// gives the same bytes (for G-INS-i only with `--threadit 0`, docs/threads.md).
// The three run in turn within each round, their order rotating, so that all see
// the same machine; every output is compared with unthreaded `mafft`'s.
//
//   bench_threads DATA_DIR [ROUNDS] [fftns1|ginsi]
//
// DATA_DIR holds pf00018-120.fa, pf00009-1036.fa and pf00009-10036.fa. Prints, per
// case, the median wall times, the ratios and the load average around the case.
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/threading/processors.h"
#include "stelvane/tandelo/core/registration.h"
#include "support/families.h"

#include <QFileInfo>
#include <cstdio>

using namespace stelvane;
using namespace bench;

namespace {

QByteArray bytes(const QString& path) {
    return FileIO::open(path, "r")->readAll();
}

QString load() {
    return QString::fromLatin1(bytes("/proc/loadavg")).section(' ', 0, 0);
}

struct Contender {
    QString program;
    QStringList args;
};

}  // namespace

int main(int argc, char** argv) {
    stelvane::tandelo::registerCore();
    if (auto code = takeOver(argc, argv)) return *code;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [ROUNDS] [fftns1|ginsi]\n", argv[0]);
        return 2;
    }
    const QString data = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString only = argc > 3 ? argv[3] : "";
    const QString cli = QFileInfo(executablePath()).absolutePath() + "/tandelo-align";
    const QString threads = QString::number(availableProcessors());
    auto work = TemporaryDirectory::make("bench_threads_");
    const struct {
        QString file;
        int count;
        QString strategy;
    } cases[] = {
        {"pf00018-120.fa", 50, "ginsi"},      {"pf00018-120.fa", 100, "ginsi"},
        {"pf00018-120.fa", 120, "ginsi"},     {"pf00009-1036.fa", 150, "ginsi"},
        {"pf00009-10036.fa", 50, "fftns1"},   {"pf00009-10036.fa", 200, "fftns1"},
        {"pf00009-10036.fa", 1000, "fftns1"}, {"pf00009-10036.fa", 2500, "fftns1"},
        {"pf00009-10036.fa", 5000, "fftns1"}, {"pf00009-10036.fa", 10036, "fftns1"},
    };
    std::printf("%d processors available; %d rounds; median wall seconds\n", availableProcessors(),
                rounds);
    std::printf("%-8s %6s %9s %9s %10s %8s %10s %9s %11s\n", "strategy", "seqs", "tandelo", "mafft",
                "mafft-thr", "t/mafft", "t/mafft-thr", "identical", "load");
    for (const auto& c : cases) {
        if (!only.isEmpty() && c.strategy != only) continue;
        const QString input = subset(data + "/" + c.file, c.count, work->path());
        QStringList threaded = {"--thread", threads};
        if (c.strategy == "ginsi")
            threaded << "--threadit"
                     << "0";
        const Contender contenders[] = {
            {cli, {"--strategy", c.strategy, input}},
            {"/usr/bin/mafft", mafftOptions(c.strategy) << input},
            {"/usr/bin/mafft", threaded + mafftOptions(c.strategy) << input},
        };
        std::vector<double> times[3];
        bool identical[3] = {true, true, true};
        const QString loadBefore = load();
        for (int r = 0; r < rounds; ++r) {
            for (int k = 0; k < 3; ++k) {
                const int i = (r + k) % 3;
                const QString out = QString("%1/out%2").arg(work->path()).arg(i);
                times[i].push_back(
                    timed([&] { runProgram(contenders[i].program, contenders[i].args, out); }));
            }
            const QByteArray reference = bytes(work->path() + "/out1");
            for (int i = 0; i < 3; ++i)
                identical[i] = identical[i] &&
                               bytes(QString("%1/out%2").arg(work->path()).arg(i)) == reference;
        }
        const double ours = median(times[0]), mafft = median(times[1]), thr = median(times[2]);
        std::printf("%-8s %6d %9.2f %9.2f %10.2f %8.2f %10.2f %5s/%-3s %5s->%-5s\n",
                    qPrintable(c.strategy), c.count, ours, mafft, thr, ours / mafft, ours / thr,
                    identical[0] ? "yes" : "NO", identical[2] ? "yes" : "NO",
                    qPrintable(loadBefore), qPrintable(load()));
        std::fflush(stdout);
    }
    return 0;
}
