// tandelo-align: one alignment from the command line, for pipelines. The
// alignment goes to standard output (or --output) exactly as MAFFT writes it;
// the report and MAFFT's progress go to standard error.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/common/io/savefile.h"
#include "stelvane/common/threading/childrole.h"
#include "stelvane/common/threading/endingsignals.h"
#include "stelvane/common/threading/processors.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/registration.h"

#include <sys/stat.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <optional>
#include <variant>

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

constexpr int kUsage = 2;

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
// keeps the shell's append or the pipe.
bool isStandardOutput(const QString& path) {
    struct stat named {
    }, out{};
    return ::stat(encodePath(path).constData(), &named) == 0 && ::fstat(1, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

void writeAlignment(const QByteArray& alignment, const QString& output) {
    if (output.isNull() || isStandardOutput(output))
        writeAll(1, alignment, QStringLiteral("standard output"));
    else
        saveFile(output, alignment);
}

struct Request {
    QString input, output, strategy;
    std::optional<int> threads;  // none: the analysis's default
};

// What was asked for, or the exit status to end with at once (help, version, a usage error).
std::variant<Request, int> parse(int argc, char** argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Aligns the sequences of a FASTA file with MAFFT."));
    const QCommandLineOption strategyOption({QStringLiteral("s"), QStringLiteral("strategy")},
                                            QStringLiteral("auto (default), fftns1 or ginsi."),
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
    parser.addOption(strategyOption);
    parser.addOption(outputOption);
    parser.addOption(threadsOption);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("The FASTA file to align; - for standard input."));

    // The bytes as given: a name that is not UTF-8 must still open its own file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << decodePath(argv[i]);
    if (!parser.parse(arguments))
        return fail(parser.errorText() + QStringLiteral(" (see --help)"), kUsage);
    if (parser.isSet(help)) {
        printOut(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                           QStringLiteral("tandelo-align")));
        return 0;
    }
    if (parser.isSet(version)) {
        printOut(QStringLiteral("tandelo-align %1\n").arg(QStringLiteral(TANDELO_VERSION)));
        return 0;
    }
    if (parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("name exactly one FASTA file to align (see --help)"), kUsage);
    Request options{parser.positionalArguments().first(), QString(), parser.value(strategyOption),
                    std::nullopt};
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
        if (!whole || *options.threads < 0)
            return fail(QStringLiteral("--threads takes a whole number, 0 or more, not %1")
                            .arg(quoted(parser.value(threadsOption))),
                        kUsage);
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    registerCore();
    if (auto code = takeOver(argc, argv)) return *code;
    const EndingSignals ending;
    // No application object: this program runs no event loop, and its start-up
    // counts in every pipeline that calls it.
    QCoreApplication::setApplicationName(QStringLiteral("tandelo-align"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TANDELO_VERSION));
    const auto parsed = parse(argc, argv);
    if (const int* code = std::get_if<int>(&parsed)) return *code;
    const Request& options = std::get<Request>(parsed);

    MultipleSequenceAlignment msa(options.input);
    try {
        msa.setStrategyKey(options.strategy);
    } catch (const Error&) {
        return fail(QStringLiteral("unknown strategy %1: choose auto, fftns1 or ginsi")
                        .arg(quoted(options.strategy)),
                    kUsage);
    }
    if (options.threads) msa.vars.set("numthreads", *options.threads);
    try {
        // The report lines belong with the progress, away from the alignment.
        redirect(standardStreams(), QStringLiteral("stdout"),
                 standardStreams().stream(QStringLiteral("stderr")),
                 [&](TextStreamPtr) { msa.launch(); });
        writeAlignment(
            FileIO::open(msa.results + QStringLiteral("/pre"), QStringLiteral("r"))->readAll(),
            options.output);
    } catch (const Error& error) {
        // Ended by a signal: clean up (the working directory goes with msa) and say nothing.
        if (ending.received()) return 128 + ending.received();
        // A child that failed has said why on standard error already.
        if (msa.exitcode && *msa.exitcode != 0)
            return *msa.exitcode == 1 ? 1 : fail(howItEnded(*msa.exitcode));
        return fail(error.message());
    }
    return ending.received() ? 128 + ending.received() : 0;
}
