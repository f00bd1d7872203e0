// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Wall time of our alignment paths against the `mafft` command, same strategy,
// same input, measured alternately in one run so that both see the same machine.
//
//   bench_alignment driver DATA_DIR [ROUNDS]   the driver in this process
//   bench_alignment cli DATA_DIR [ROUNDS]      the tandelo-align executable beside this one
//
// DATA_DIR holds pf00018-120.fa, pf00009-1036.fa and pf00009-10036.fa.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/pushd.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/process/childprocess.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/registration.h"
#include "stelvane/tandelo/core/textfile.h"
#include "support/families.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace stelvane;
using namespace stelvane::tandelo;
using namespace bench;

namespace {

// One alignment in this process: the input is copied with normalised line ends to infile in a
// fresh directory, and the script then finds it there by its relative name. The timer in main runs
// around the whole call, so making the directory and copying the input count towards our time.
void runDriver(const QString& input, const QString& strategy) {
    auto dir = TemporaryDirectory::make("bench_");
    normaliseLineEnds(input, dir->path() + "/infile");
    MultipleSequenceAlignment msa;
    msa.setStrategyKey(strategy);
    msa.settings.infilename = QStringLiteral("infile");
    msa.settings.progressfile = QStringLiteral("/dev/null");
    msa.target = dir->path();
    // Declared after dir and so destroyed before it, on an exception as well as on a normal
    // return.
    Pushd inside(dir->path());
    redirect(standardStreams(), "stdout", QStringLiteral("/dev/null"),
             [&](TextStreamPtr) { msa._script(); });
}

}  // namespace

int main(int argc, char** argv) {
    stelvane::tandelo::registerCore();
    // A code from takeOver ends the process here, ahead of the argument check, so a start that it
    // claims need not carry the benchmark's own arguments.
    if (auto code = takeOver(argc, argv)) return *code;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s driver|cli DATA_DIR [ROUNDS]\n", argv[0]);
        return 2;
    }
    const QString mode = argv[1], data = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const QString cli = QFileInfo(executablePath()).absolutePath() + "/tandelo-align";
    auto work = TemporaryDirectory::make("bench_inputs_");
    struct Case {
        QString file;
        int count;
        QString strategy;
    };
    // The count is passed to subset, so the cases of 4 and 50 sequences draw on the same file as
    // the one of 120. The larger counts are run with fftns1 alone.
    const Case cases[] = {{"pf00018-120.fa", 4, "ginsi"},      {"pf00018-120.fa", 50, "ginsi"},
                          {"pf00018-120.fa", 4, "fftns1"},     {"pf00018-120.fa", 50, "fftns1"},
                          {"pf00018-120.fa", 120, "fftns1"},   {"pf00009-1036.fa", 1036, "fftns1"},
                          {"pf00009-10036.fa", 2500, "fftns1"}};
    std::printf("%-8s %6s %10s %10s %7s\n", "strategy", "seqs", "ours(s)", "mafft(s)", "ratio");
    for (const Case& c : cases) {
        // The subset is made once per case and outside both timers, so every round and both
        // programs get the same file and neither pays for making it.
        const QString input = subset(data + "/" + c.file, c.count, work->path());
        const QStringList mafftArgs = mafftOptions(c.strategy) << input;
        // Sums over the rounds, in seconds. The ratio can be taken from the sums because the
        // number of rounds cancels out: totals of 6.0 and 4.0 over 3 rounds print as 2.000, 1.333
        // and 1.500.
        double ours = 0, theirs = 0;
        for (int r = 0; r < rounds; ++r) {
            ours += timed([&] {
                if (mode == "driver")
                    runDriver(input, c.strategy);
                else
                    runProgram(cli, {"--strategy", c.strategy, input});
            });
            theirs += timed([&] { runProgram("/usr/bin/mafft", mafftArgs); });
        }
        std::printf("%-8s %6d %10.3f %10.3f %7.3f\n", qPrintable(c.strategy), c.count,
                    ours / rounds, theirs / rounds, ours / theirs);
        // Output to a pipe or a file is held in a buffer, so without this a finished case would
        // not show while the next, slower one runs.
        std::fflush(stdout);
    }
    return 0;
}
