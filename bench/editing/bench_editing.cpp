// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Editing an alignment document: the time of each kind of step on the calling
// thread (prepare and commit, as the GUI thread or a worker and the GUI thread
// do them) and the memory the document takes after many steps.
//
//   bench_editing all DATA_DIR [CACHE_DIR]   makes the inputs (MAFFT's FFT-NS-1 result for
//                                            pf00009-10036.fa, kept in CACHE_DIR, by default
//                                            /tmp/tandelo-bench-cache; a generated 100,000 x
//                                            1,000 alignment), then runs each case below for
//                                            each, in a fresh process, the inputs alternated,
//                                            two rounds
//   bench_editing steps FILE        each edit kind and its undo, many times at random
//                                   places: p50, p99 and the worst, in ms
//   bench_editing memory FILE       1,000 random edits of every kind: the document's memory
//                                   (snapshot and history) and the process's against opened
#include "alignview/inputs.h"
#include "stelvane/alignment/alignmentdocument.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/largeblocks.h"
#include "support/families.h"

#include <malloc.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <random>

using namespace stelvane;
using namespace bench;

namespace {

using Edit = AlignmentEdit;
using Kind = Edit::Kind;

qint64 residentBytes() {
    ::malloc_trim(0);
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0
                          : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Edits of one kind at random places, as a user makes them: a few rows, a
// block of a few cells, a few columns.
class RandomEdits {
public:
    // `gappy`: the share of gaps above which a column is trimmed.
    RandomEdits(unsigned seed, double gappy) : random_(seed), gappy_(gappy) {}

    Edit of(Kind kind, const AlignmentModel& m) {
        const int n = m.rowCount(), w = m.columnCount();
        switch (kind) {
            case Kind::InsertGaps:
                return Edit::insertGaps(rows(n), below(w), 1 + below(3));
            case Kind::DeleteGaps:
                return Edit::deleteGaps(block(m));
            case Kind::SlideBlock:
                return Edit::slideBlock(block(m), below(2) ? 1 : -1);
            case Kind::DeleteRows:
                return Edit::deleteRows(rows(n));
            case Kind::RenameRow:
                return Edit::renameRow(below(n), "renamed " + QByteArray::number(below(1000)));
            case Kind::MoveRows:
                return Edit::moveRows(rows(n), below(2) ? 1 : -1);
            case Kind::MoveRowsTo:
                return Edit::moveRowsTo(rows(n), below(n));
            case Kind::SortRows:
                return Edit::sortRows(Edit::SortKey(below(3)), below(n));
            case Kind::DeleteColumns:
                return Edit::deleteColumns({below(w)});
            case Kind::DeleteGapOnlyColumns:
                return Edit::deleteGapOnlyColumns();
            case Kind::DeleteGappyColumns:
                return Edit::deleteGappyColumns(gappy_);
            case Kind::RemoveAllGaps:
                return Edit::removeAllGaps(rows(n));
            case Kind::ReverseComplement:
                return Edit::reverseComplement(rows(n));
            default: {
                QByteArray fasta;
                for (int i = 0, k = 1 + below(3); i < k; ++i)
                    fasta.append(">pasted " + QByteArray::number(i) + '\n')
                        .append(m.row(below(n)).first(std::max(1, w - below(20))))
                        .append('\n');
                return Edit::appendRows(fasta);
            }
        }
    }

private:
    int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::vector<int> rows(int n) {
        std::vector<int> chosen;
        for (int i = 0, k = 1 + below(4); i < k; ++i) chosen.push_back(below(n));
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        return chosen;
    }
    CellRange block(const AlignmentModel& m) {
        const int top = below(m.rowCount()), left = 1 + below(m.columnCount() - 30);
        return {top, left, std::min(m.rowCount() - 1, top + below(10)), left + below(20)};
    }
    std::mt19937 random_;
    double gappy_;
};

const Kind kKinds[] = {Kind::InsertGaps,           Kind::DeleteGaps,         Kind::SlideBlock,
                       Kind::DeleteRows,           Kind::RenameRow,          Kind::MoveRows,
                       Kind::MoveRowsTo,           Kind::SortRows,           Kind::DeleteColumns,
                       Kind::DeleteGapOnlyColumns, Kind::DeleteGappyColumns, Kind::RemoveAllGaps,
                       Kind::ReverseComplement,    Kind::AppendRows};
const char* const kNames[] = {"insert gaps",          "delete gaps",
                              "slide block",          "delete rows",
                              "rename row",           "move rows by one",
                              "move rows to",         "sort rows",
                              "delete a column",      "delete gap-only columns",
                              "delete gappy columns", "remove all gaps",
                              "reverse-complement",   "append rows"};

// Prepared and committed on this thread: what the GUI thread waits for when
// the step runs there, and the time until shown when it runs on a worker.
// Prepared and committed on this thread: what the GUI thread waits for when
// the step runs there, and the time until shown when it runs on a worker.
// Negative when refused (a residue in the way, a protein row).
double stepMs(AlignmentDocument& document, const AlignmentDocument::Request& request,
              bool& committed) {
    committed = false;
    try {
        return timed([&] { committed = document.commit(AlignmentDocument::prepare(request)); }) *
               1e3;
    } catch (const ValueError&) {
        return -1;
    }
}

int steps(const QString& path) {
    AlignmentDocument document(AlignmentModel::fromFile(path));
    const AlignmentModel& opened = *document.current();
    std::printf("%s: %d x %d\n", qPrintable(QFileInfo(path).fileName()), opened.rowCount(),
                opened.columnCount());
    std::printf("  %-24s %5s %9s %9s %9s | %9s %9s %9s\n", "edit", "steps", "p50", "p99", "max",
                "undo p50", "p99", "max");
    RandomEdits random(7, 0.9);
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        // The costly kinds grow with the alignment: fewer of them.
        const bool costly = kKinds[k] == Kind::SortRows || kKinds[k] == Kind::DeleteColumns ||
                            kKinds[k] == Kind::DeleteGapOnlyColumns ||
                            kKinds[k] == Kind::DeleteGappyColumns;
        std::vector<double> doMs, undoMs;
        for (int i = 0; i < (costly ? 12 : 200); ++i) {
            bool committed = false;
            const double ms = stepMs(
                document, document.request(random.of(kKinds[k], *document.current())), committed);
            if (ms < 0) continue;
            doMs.push_back(ms);
            // One that found nothing to do has nothing to undo.
            if (committed)
                undoMs.push_back(
                    stepMs(document, document.request(AlignmentDocument::Step::Undo), committed));
        }
        std::printf("  %-24s %5zu %9.2f %9.2f %9.2f | %9.2f %9.2f %9.2f%s\n", kNames[k],
                    doMs.size(), percentile(doMs, 0.5), percentile(doMs, 0.99),
                    percentile(doMs, 1.0), percentile(undoMs, 0.5), percentile(undoMs, 0.99),
                    percentile(undoMs, 1.0), costly ? "  (grows with the alignment)" : "");
        std::fflush(stdout);
    }
    return 0;
}

int memory(const QString& path) {
    const qint64 start = residentBytes();
    AlignmentDocument document(AlignmentModel::fromFile(path));
    const qint64 openedModel = document.current()->memoryBytes();
    const qint64 opened = residentBytes() - start;
    // Trimming only nearly empty columns: a thousand trims of gappy ones would
    // leave little of a family to measure.
    RandomEdits random(11, 0.999);
    std::mt19937 pick(3);
    int done = 0, refused = 0;
    for (int i = 0; i < 1000; ++i) {
        const Kind kind =
            kKinds[std::uniform_int_distribution<size_t>(0, std::size(kKinds) - 1)(pick)];
        try {
            document.apply(random.of(kind, *document.current()));
            ++done;
        } catch (const ValueError&) {
            ++refused;
        }
    }
    const qint64 model = document.current()->memoryBytes(), history = document.historyBytes();
    const qint64 after = residentBytes() - start;
    std::printf(
        "%s: %d edits done, %d refused; document %.1f MB opened, %.1f MB after "
        "(snapshot %.1f + history %.1f): %.2fx; process %.1f MB opened, %.1f MB after: "
        "%.2fx\n",
        qPrintable(QFileInfo(path).fileName()), done, refused, double(openedModel) / 1e6,
        double(model + history) / 1e6, double(model) / 1e6, double(history) / 1e6,
        double(model + history) / double(openedModel), double(opened) / 1e6, double(after) / 1e6,
        double(after) / double(opened));
    return 0;
}

// Each case in a process of its own, so that memory and caches start afresh.
void runCase(const QStringList& args) {
    QProcess self;
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QCoreApplication::applicationFilePath(), args);
    if (!self.waitForFinished(1800000)) {
        self.kill();
        self.waitForFinished();
        std::printf("%s: gave up\n", qPrintable(args.join(' ')));
    }
    std::fflush(stdout);
}

int all(const QString& data, const QString& cache) {
    QDir().mkpath(cache);
    QString family = cache + "/pf00009-10036-fftns1.fa";
    if (!QFileInfo::exists(family))
        family = mafftResult(data + "/pf00009-10036.fa", cache, "pf00009-10036-fftns1.fa");
    auto work = TemporaryDirectory::make("bench_editing_");
    const QString generated = generatedAlignment(100000, 1000, work->path());
    for (int round = 0; round < 2; ++round)
        for (const char* what : {"steps", "memory"})
            for (const QString& file : {family, generated}) runCase({what, file});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const stelvane::LargeBlocks mapped;  // as the program has it
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_editing all DATA_DIR [CACHE_DIR] | steps|memory FILE\n");
        return 2;
    }
    try {
        if (args[1] == "all") return all(args[2], args.value(3, "/tmp/tandelo-bench-cache"));
        if (args[1] == "steps") return steps(args[2]);
        if (args[1] == "memory") return memory(args[2]);
    } catch (const Error& e) {
        std::fprintf(stderr, "bench_editing: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "bench_editing: unknown case %s\n", qPrintable(args[1]));
    return 2;
}
