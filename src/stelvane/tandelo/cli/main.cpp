// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align: one alignment from the command line, for pipelines. The
// alignment goes to standard output (or --output) exactly as MAFFT writes it;
// the report and MAFFT's progress go to standard error. With --convert, a
// file goes to another format the same way, without MAFFT.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/savetarget.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/process/endingsignals.h"
#include "stelvane/common/process/programstart.h"
#include "stelvane/tandelo/cli/alignmentoutput.h"
#include "stelvane/tandelo/cli/commandline.h"
#include "stelvane/tandelo/cli/heldlog.h"
#include "stelvane/tandelo/cli/terminalprogress.h"
#include "stelvane/tandelo/core/alignmentcheck.h"
#include "stelvane/tandelo/core/leftovers.h"
#include "stelvane/tandelo/core/memoryestimate.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/registration.h"
#include "stelvane/tandelo/version.h"

#include <sys/stat.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <optional>
#include <variant>

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

constexpr int kHeldLines = 3;  // of a quiet run's engine output, shown when it fails

QString howItEnded(int code) {
    return code > 0
               ? QStringLiteral("the alignment process ended with exit status %1").arg(code)
               : QStringLiteral("the alignment process was killed by %1").arg(signalMessage(-code));
}

// A name for this program's own standard output (/dev/stdout, /proc/self/fd/1,
// or the file it was redirected to) is written through the descriptor, which
// keeps the shell's append or the pipe. One that was closed is nobody's: a
// name that leads to the null device put there is that device.
bool isStandardOutput(const QString& path) {
    if (closedAtStart(1)) return false;
    struct stat named {
    }, out{};
    return ::stat(encodePath(path).constData(), &named) == 0 && ::fstat(1, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

// The names that mean this process's standard output, whatever it is.
bool namesStandardOutput(const QString& path) {
    static const QStringList names{QStringLiteral("/dev/stdout"), QStringLiteral("/dev/fd/1"),
                                   QStringLiteral("/proc/self/fd/1")};
    return names.contains(QFileInfo(path).absoluteFilePath());
}

// The working directory goes here rather than with the analysis object, so
// that a failure to remove it is said as this program's and is not a success.
int removeWorkingDirectory(MultipleSequenceAlignment& msa, int code) {
    if (!msa.workingDirectory) return code;
    try {
        msa.workingDirectory->remove();
    } catch (const Error& error) {
        return fail(QStringLiteral("%1 (%2remove it by hand)")
                        .arg(error.message(), code == 0 ? QStringLiteral("the alignment is "
                                                                         "complete; ")
                                                        : QString()),
                    code == 0 ? 1 : code);
    }
    return code;
}

// The report's "Results: DIR" names the working directory, which is removed
// as the program ends: a failure does not send anyone there.
QString withoutResults(const QString& lines) {
    QStringList kept = lines.split(QLatin1Char('\n'));
    kept.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("Results: ")); });
    return kept.join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char** argv) {
    registerCore();
    if (auto code = takeOver(argc, argv)) return *code;
    const EndingSignals ending;
    // No application object: this program runs no event loop, and its start-up
    // counts in every pipeline that calls it.
    QCoreApplication::setApplicationName(QStringLiteral("tandelo-align"));
    QCoreApplication::setApplicationVersion(QLatin1String(kTandeloVersion));
    const auto parsed = parse(argc, argv);
    if (const int* code = std::get_if<int>(&parsed)) return *code;
    const Request& options = std::get<Request>(parsed);
    removeLeftovers();
    // The alignment would go to the null device and the run would end as a success.
    if (closedAtStart(1) && (options.output.isNull() || namesStandardOutput(options.output)))
        return fail(QStringLiteral(
            "standard output is closed, so the alignment would be lost: name a file with -o"));

    MultipleSequenceAlignment msa(options.input);
    try {
        msa.setStrategyKey(options.strategy);
    } catch (const Error&) {
        return fail(QStringLiteral("unknown strategy %1: choose one of %2")
                        .arg(quoted(options.strategy), methodKeys()),
                    kUsage);
    }
    if (options.threads) {
        msa.settings.numthreads = *options.threads;
        msa.settings.threadsGiven = true;
    }
    msa.settings.additions = {options.addFile, options.fragments, options.keepLength,
                              options.adjustDirection};
    if (options.estimateMemory) {
        try {
            const QByteArray fasta = toFasta(options.input).fasta;
            const qint64 bytes = jobMemory(*msa.settings.method, countSequences(fasta),
                                           msa.settings.numthreads, fasta.size());
            printOut(QStringLiteral("%1\n").arg((bytes + 999'999) / 1'000'000));
            return 0;
        } catch (const Error& error) {
            return fail(error.message());
        }
    }
    const auto held = options.quiet ? std::make_shared<HeldLog>() : nullptr;
    std::optional<SaveTarget> output;
    const bool toFile = !options.output.isNull() && !isStandardOutput(options.output);
    int code = 0;
    try {
        if (options.convert) {
            if (toFile) output.emplace(options.output);
            writeOutput(options, convertedInput(options), QString(), output ? &*output : nullptr);
        } else {
            // Names the format would mix up are refused before the run, where the file
            // can be read twice.
            if (options.format != Format::Fasta && QFileInfo(options.input).isFile())
                checkNames(options.format, toFasta(options.input).fasta);
            // Made before the output's placeholder, so that it can record it: a later
            // start removes both should this process be killed.
            msa.makeWorkingDirectory();
            // What can be known about the output is said before MAFFT starts.
            if (toFile) {
                output.emplace(options.output);
                if (const QString made = output->placeholder(); !made.isNull())
                    msa.workingDirectory->adopt(made);
            }
            if (held) {
                msa.log = held;
                msa.launch(held);
            } else {
                TerminalProgress progress(options.strategy, options.verbose);
                msa.log = progress.mafftText();
                // The report lines belong with the progress, away from the alignment.
                msa.launch(progress.report());
                progress.succeeded();
            }
            writeOutput(
                options,
                FileIO::open(msa.results + QStringLiteral("/pre"), QStringLiteral("r"))->readAll(),
                msa.strategy, output ? &*output : nullptr);
        }
    } catch (const Error& error) {
        if (ending.received()) {  // ended by a signal: clean up and say nothing
            code = 128 + ending.received();
        } else {
            // The engine's last words, unless it completed: then they say nothing of this failure.
            if (held && msa.results.isNull()) printErr(withoutResults(held->lastLines(kHeldLines)));
            if (msa.exitcode && *msa.exitcode != 0)  // a child that failed has said why
                code = *msa.exitcode == 1 ? 1 : fail(howItEnded(*msa.exitcode));
            else
                code = fail(error.message());
        }
    } catch (const std::bad_alloc&) {
        code =
            ending.received()
                ? 128 + ending.received()
                : fail(notEnoughMemory(
                      (options.convert ? QStringLiteral("convert %1") : QStringLiteral("align %1"))
                          .arg(options.input == QLatin1String("-")
                                   ? QStringLiteral("the sequences from standard input")
                                   : options.input)));
    }
    output.reset();  // a placeholder goes while the working directory still records it
    code = removeWorkingDirectory(msa, code);
    return code == 0 && ending.received() ? 128 + ending.received() : code;
}
