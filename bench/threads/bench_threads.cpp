// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align with its default threads (every available processor, as many as the
// memory holds) against the `mafft` command with the same strategy, unthreaded and
// with `--thread N` where that gives the same bytes (for G-INS-i only with
// `--threadit 0`, docs/threads.md). The three run in turn within each round, their
// order rotating, so that all see the same machine; every output is compared with
// unthreaded `mafft`'s.
//
//   bench_threads DATA_DIR [ROUNDS] [STRATEGY] [SEQS] [LIMIT_KB]
//
// DATA_DIR holds pf00018-120.fa, pf00009-1036.fa and pf00009-10036.fa, and for the
// large cases gen-20000.fa and gen-50000.fa (scripts/bench-data.sh makes them).
// STRATEGY keeps the cases of one strategy (fftns1, fftns2, nwns2, parttree, ginsi; "-"
// every one), SEQS those of that many sequences; LIMIT_KB runs every contender under
// that `ulimit -v`. Prints, per case, the median wall times and their ratios, the
// processor time (user + system; system in brackets) of the median run and its
// ratios, the peak memory of the largest process and of the sum of a run's
// processes (MB, of the median run), and the load average around the case. A run
// that fails is "fail".
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/threading/processors.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/registration.h"
#include "support/families.h"
#include "support/peakmemory.h"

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

QStringList mafftOptionsOf(const QString& strategy) {
    return stelvane::tandelo::findMethod(strategy)->mafftOptions;
}

// The first `count` sequences of the shared families, or a generated family whole.
QString inputFor(const QString& data, const QString& file, int count, const QString& dir) {
    if (file.startsWith("gen-")) return data + "/" + file;
    return subset(data + "/" + file, count, dir);
}

QString megabytes(qint64 kb) {
    return QString::number(double(kb) * 1024 / 1e6, 'f', 0);
}

int main(int argc, char** argv) {
    stelvane::tandelo::registerCore();
    if (auto code = takeOver(argc, argv)) return *code;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [ROUNDS] [STRATEGY] [SEQS] [LIMIT_KB]\n", argv[0]);
        return 2;
    }
    const QString data = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString only = argc > 3 && QString(argv[3]) != "-" ? argv[3] : "";
    const int size = argc > 4 ? std::atoi(argv[4]) : 0;
    const qint64 limitKb = argc > 5 ? std::atoll(argv[5]) : 0;
    const QString cli = QFileInfo(executablePath()).absolutePath() + "/tandelo-align";
    const QString threads = QString::number(availableProcessors());
    auto work = TemporaryDirectory::make("bench_threads_");
    struct Case {
        QString file;
        int count;
        QString strategy;
    };
    std::vector<Case> cases = {
        {"pf00018-120.fa", 50, "ginsi"},      {"pf00018-120.fa", 100, "ginsi"},
        {"pf00018-120.fa", 120, "ginsi"},     {"pf00009-1036.fa", 150, "ginsi"},
        {"pf00009-10036.fa", 50, "fftns1"},   {"pf00009-10036.fa", 200, "fftns1"},
        {"pf00009-10036.fa", 2500, "fftns1"}, {"pf00009-10036.fa", 5000, "fftns1"},
    };
    for (const char* strategy : {"fftns1", "fftns2", "nwns2", "parttree"})
        for (const auto& [file, count] :
             std::vector<std::pair<QString, int>>{{"pf00009-10036.fa", 1000},
                                                  {"pf00009-10036.fa", 10036},
                                                  {"gen-20000.fa", 20000},
                                                  {"gen-50000.fa", 50000}})
            cases.push_back({file, count, strategy});
    std::printf(
        "%d processors available; %d rounds; median wall seconds; peak MB of the largest "
        "process / of the sum of a run's processes%s\n",
        availableProcessors(), rounds,
        limitKb > 0 ? qPrintable(QString("; ulimit -v %1").arg(limitKb)) : "");
    std::printf(
        "%-8s %6s %8s %8s %9s %6s %6s | %-13s %-13s %-13s %6s %6s | %9s | %-9s %-9s "
        "%-9s | %s\n",
        "strategy", "seqs", "tandelo", "mafft", "mafft-thr", "t/m", "t/mthr", "cpu tandelo",
        "cpu mafft", "cpu mafft-thr", "t/m", "t/mthr", "identical", "mem t", "mem m", "mem mthr",
        "load");
    for (const Case& c : cases) {
        if ((!only.isEmpty() && c.strategy != only) || (size > 0 && c.count != size)) continue;
        const QString input = inputFor(data, c.file, c.count, work->path());
        QStringList threaded = {"--thread", threads};
        if (c.strategy == "ginsi")
            threaded << "--threadit"
                     << "0";
        const Contender contenders[] = {
            {cli, {"--strategy", c.strategy, input}},
            {"/usr/bin/mafft", mafftOptionsOf(c.strategy) << input},
            {"/usr/bin/mafft", threaded + mafftOptionsOf(c.strategy) << input},
        };
        std::vector<Measured> runs[3];
        bool identical[3] = {true, true, true};
        const QString loadBefore = load();
        for (int r = 0; r < rounds; ++r) {
            for (int k = 0; k < 3; ++k) {
                const int i = (r + k) % 3;
                const QString out = QString("%1/out%2").arg(work->path()).arg(i);
                runs[i].push_back(
                    measuredRun(contenders[i].program, contenders[i].args, out, limitKb));
            }
            const QByteArray reference = bytes(work->path() + "/out1");
            for (int i = 0; i < 3; ++i)
                identical[i] = identical[i] && runs[i].back().code == 0 &&
                               bytes(QString("%1/out%2").arg(work->path()).arg(i)) == reference;
        }
        Measured median[3];
        QString memory[3];
        for (int i = 0; i < 3; ++i) {
            std::sort(runs[i].begin(), runs[i].end(),
                      [](const Measured& a, const Measured& b) { return a.seconds < b.seconds; });
            median[i] = runs[i][runs[i].size() / 2];
            const bool failed = std::any_of(runs[i].begin(), runs[i].end(),
                                            [](const Measured& m) { return m.code != 0; });
            memory[i] = failed ? QString("fail")
                               : megabytes(median[i].largestKb) + "/" + megabytes(median[i].sumKb);
        }
        const double ours = median[0].seconds, mafft = median[1].seconds, thr = median[2].seconds;
        QString cpu[3];
        for (int i = 0; i < 3; ++i)
            cpu[i] = QString("%1 (%2)")
                         .arg(median[i].cpuSeconds, 0, 'f', 2)
                         .arg(median[i].systemSeconds, 0, 'f', 2);
        std::printf(
            "%-8s %6d %8.2f %8.2f %9.2f %6.2f %6.2f | %-13s %-13s %-13s %6.2f %6.2f | %5s/%-3s | "
            "%-9s %-9s %-9s | %s->%s\n",
            qPrintable(c.strategy), c.count, ours, mafft, thr, ours / mafft, ours / thr,
            qPrintable(cpu[0]), qPrintable(cpu[1]), qPrintable(cpu[2]),
            median[0].cpuSeconds / median[1].cpuSeconds,
            median[0].cpuSeconds / median[2].cpuSeconds, identical[0] ? "yes" : "NO",
            identical[2] ? "yes" : "NO", qPrintable(memory[0]), qPrintable(memory[1]),
            qPrintable(memory[2]), qPrintable(loadBefore), qPrintable(load()));
        std::fflush(stdout);
    }
    return 0;
}
