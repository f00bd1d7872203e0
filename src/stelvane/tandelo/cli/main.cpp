// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// tandelo-align: one alignment from the command line, for pipelines. The
// alignment goes to standard output (or --output) exactly as MAFFT writes it;
// the report and MAFFT's progress go to standard error.
#include "stelvane/alignment/recordscanner.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/savetarget.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/common/process/endingsignals.h"
#include "stelvane/common/process/programstart.h"
#include "stelvane/common/threading/processors.h"
#include "stelvane/tandelo/cli/heldlog.h"
#include "stelvane/tandelo/cli/terminalprogress.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/core/leftovers.h"
#include "stelvane/tandelo/core/memoryestimate.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/registration.h"
#include "stelvane/tandelo/version.h"

#include <sys/stat.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <optional>
#include <variant>

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

constexpr int kUsage = 2;
constexpr int kHeldLines = 3;  // of a quiet run's engine output, shown when it fails

int fail(const QString& message, int code = 1) {
    // On a line of its own, after MAFFT's progress that ends lines with carriage returns.
    printErrLine(QStringLiteral("tandelo-align: %1").arg(message));
    return code;
}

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

struct Request {
    QString input, output, strategy;
    std::optional<int> threads;  // none: the analysis's default
    QString addFile;             // --add or --addfragments
    bool fragments = false, keepLength = false, adjustDirection = false;
    Format format = Format::Fasta;
    bool verbose = false;
    bool quiet = false;
    bool estimateMemory = false;
};

// What was asked for, or the exit status to end with at once (help, version, a usage error).
std::variant<Request, int> parse(int argc, char** argv) {
    QCommandLineParser parser;
    QString description = QStringLiteral(
        "Aligns the sequences of a file with MAFFT.\n\nStrategies (-s), each giving "
        "the bytes of its mafft command:\n");
    for (const Method& method : methods())
        description += QStringLiteral("  %1 %2 %3\n")
                           .arg(method.key, -10)
                           .arg(method.name, -21)
                           .arg(method.advice);
    parser.setApplicationDescription(description);
    const QCommandLineOption strategyOption(
        {QStringLiteral("s"), QStringLiteral("strategy")},
        QStringLiteral("auto (default) or another strategy named above."),
        QStringLiteral("STRATEGY"), QStringLiteral("auto"));
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the alignment to FILE instead of standard output."),
        QStringLiteral("FILE"));
    const QCommandLineOption threadsOption(
        QStringLiteral("threads"),
        QStringLiteral("Threads for MAFFT's programs; 0 runs single-threaded. The alignment is the "
                       "same with any number. Default: every available processor (%1 here; "
                       "single-threaded on one).")
            .arg(availableProcessors()),
        QStringLiteral("N"));
    const QCommandLineOption addOption(
        QStringLiteral("add"),
        QStringLiteral("Add the sequences of FILE to the alignment INPUT (mafft --add)."),
        QStringLiteral("FILE"));
    const QCommandLineOption fragmentsOption(
        QStringLiteral("addfragments"),
        QStringLiteral("Add the fragments in FILE to the alignment INPUT (mafft --addfragments)."),
        QStringLiteral("FILE"));
    const QCommandLineOption keepOption(
        QStringLiteral("keeplength"),
        QStringLiteral("With --add or --addfragments: keep INPUT's columns; what the added "
                       "sequences insert is left out."));
    const QCommandLineOption directionOption(
        QStringLiteral("adjustdirection"),
        QStringLiteral("DNA/RNA: reverse-complement sequences given the wrong way round (their "
                       "names gain _R_), as mafft --adjustdirection."));
    parser.addOption(strategyOption);
    parser.addOption(outputOption);
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"),
        QStringLiteral(
            "Show MAFFT's own progress text on a terminal instead of one progress line."));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("The alignment's format: %1. Default: the one -o's suffix names "
                       "(.fa .fas .fasta, .aln .clustal, .phy .phylip, .nex .nexus, .sto .stk "
                       ".stockholm), else fasta.")
            .arg(outputFormatWords().join(QStringLiteral(", "))),
        QStringLiteral("FORMAT"));
    parser.addOption(threadsOption);
    const QCommandLineOption quietOption(
        QStringLiteral("quiet"),
        QStringLiteral("No progress or report on standard error; a failure still says why."));
    parser.addOption(quietOption);
    const QCommandLineOption estimateOption(
        QStringLiteral("estimate-memory"),
        QStringLiteral("Print the memory, in whole MiB, that aligning INPUT with the strategy "
                       "needs by the estimate its large-input warning uses, and exit without "
                       "aligning: for a scheduler's memory request."));
    parser.addOption(estimateOption);
    parser.addOptions({addOption, fragmentsOption, keepOption, directionOption});
    parser.addOption(formatOption);
    parser.addOption(verboseOption);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("INPUT"),
        QStringLiteral("The sequences to align (FASTA, GenBank, EMBL, FASTQ, Clustal, Stockholm, "
                       "PHYLIP or NEXUS); - for standard input."));

    // The bytes as given: a name that is not UTF-8 must still open its own file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << decodePath(argv[i]);
    if (!parser.parse(arguments))
        return fail(parser.errorText() + QStringLiteral(" (see --help)"), kUsage);
    // --help-all is listed with --help; without Qt's own options here, both say the same.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        printOut(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                           QStringLiteral("tandelo-align")));
        return 0;
    }
    if (parser.isSet(version)) {
        printOut(QStringLiteral("tandelo-align %1\n").arg(QLatin1String(kTandeloVersion)));
        return 0;
    }
    if (parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("name exactly one FASTA file to align (see --help)"), kUsage);
    Request options;
    options.input = parser.positionalArguments().first();
    options.strategy = parser.value(strategyOption);
    options.verbose = parser.isSet(verboseOption);
    options.quiet = parser.isSet(quietOption);
    options.estimateMemory = parser.isSet(estimateOption);
    if (options.input.isEmpty())
        return fail(QStringLiteral("the input file name is empty (see --help)"), kUsage);
    if (parser.isSet(outputOption)) {
        options.output = parser.value(outputOption);
        if (options.output.isEmpty())
            return fail(QStringLiteral("the output file name is empty (see --help)"), kUsage);
    }
    if (parser.isSet(threadsOption)) {
        bool whole = false;
        options.threads = parser.value(threadsOption).toInt(&whole);
        if (!whole || !RunSettings::kThreads.holds(*options.threads))
            return fail(QStringLiteral("--threads takes a whole number, 0 or more, not %1")
                            .arg(quoted(parser.value(threadsOption))),
                        kUsage);
    }
    if (parser.isSet(addOption) && parser.isSet(fragmentsOption))
        return fail(QStringLiteral("give either --add or --addfragments, not both"), kUsage);
    options.fragments = parser.isSet(fragmentsOption);
    options.addFile = parser.value(options.fragments ? fragmentsOption : addOption);
    if ((parser.isSet(addOption) || options.fragments) && options.addFile.isEmpty())
        return fail(QStringLiteral("the file of sequences to add is empty (see --help)"), kUsage);
    options.keepLength = parser.isSet(keepOption);
    if (options.keepLength && options.addFile.isEmpty())
        return fail(QStringLiteral("--keeplength needs --add or --addfragments (see --help)"),
                    kUsage);
    options.adjustDirection = parser.isSet(directionOption);
    if (parser.isSet(formatOption)) {
        const auto named = outputFormatNamed(parser.value(formatOption));
        if (!named)
            return fail(QStringLiteral("unknown format %1: choose %2")
                            .arg(quoted(parser.value(formatOption)),
                                 outputFormatWords().join(QStringLiteral(", "))),
                        kUsage);
        options.format = *named;
    } else if (!options.output.isNull()) {
        options.format = formatForSuffix(options.output).value_or(Format::Fasta);
    }
    return options;
}

// One line, whole MiB rounded up; the input is read (and converted) as a run would.
int printEstimate(const Request& options) {
    try {
        RecordStream records('>', '=');
        const qint64 sequences = records.count(toFasta(options.input).fasta);
        constexpr qint64 kMiB = 1024 * 1024;
        const qint64 bytes = alignmentMemory(sequences, options.strategy);
        printOut(QStringLiteral("%1\n").arg((bytes + kMiB - 1) / kMiB));
        return 0;
    } catch (const Error& error) {
        return fail(error.message());
    } catch (const std::bad_alloc&) {
        return fail(notEnoughMemory(QStringLiteral("read %1").arg(options.input)));
    }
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
    if (options.estimateMemory) return printEstimate(options);
    if (options.threads) msa.settings.numthreads = *options.threads;
    msa.settings.additions = {options.addFile, options.fragments, options.keepLength,
                              options.adjustDirection};
    const auto held = options.quiet ? std::make_shared<HeldLog>() : nullptr;
    std::optional<SaveTarget> output;
    int code = 0;
    try {
        // Names the format would mix up are refused before the run, where the file
        // can be read twice.
        if (options.format != Format::Fasta && QFileInfo(options.input).isFile())
            checkNames(options.format, toFasta(options.input).fasta);
        // Made before the output's placeholder, so that it can record it: a later
        // start removes both should this process be killed.
        msa.makeWorkingDirectory();
        // What can be known about the output is said before MAFFT starts.
        if (!options.output.isNull() && !isStandardOutput(options.output)) {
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
        const Producer alignment = alignmentWriter(
            options.format,
            FileIO::open(msa.results + QStringLiteral("/pre"), QStringLiteral("r"))->readAll(),
            msa.strategy);
        if (output)
            output->save(alignment);
        else
            writeAll(1, alignment, QStringLiteral("standard output"));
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
        code = ending.received()
                   ? 128 + ending.received()
                   : fail(notEnoughMemory(
                         QStringLiteral("align %1")
                             .arg(options.input == QLatin1String("-")
                                      ? QStringLiteral("the sequences from standard input")
                                      : options.input)));
    }
    output.reset();  // a placeholder goes while the working directory still records it
    code = removeWorkingDirectory(msa, code);
    return code == 0 && ending.received() ? 128 + ending.received() : code;
}
