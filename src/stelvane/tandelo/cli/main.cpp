// tandelo-align: one alignment from the command line, for pipelines. The
// alignment goes to standard output (or --output) exactly as MAFFT writes it;
// the report and MAFFT's progress go to standard error.
#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/common/io/savefile.h"
#include "stelvane/common/threading/childrole.h"
#include "stelvane/common/threading/endingsignals.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"

#include <QCommandLineParser>
#include <QCoreApplication>

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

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

void writeAlignment(const QByteArray& alignment, const QString& output) {
    if (output.isEmpty()) {
        writeAll(1, alignment, QStringLiteral("standard output"));
        return;
    }
    // A regular file is written beside the destination and renamed into place,
    // a device in place; its name is the bytes given.
    saveFile(output, alignment);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto code = takeOver(argc, argv)) return *code;
    const EndingSignals ending;
    // No application object: this program runs no event loop, and its start-up
    // counts in every pipeline that calls it.
    QCoreApplication::setApplicationName(QStringLiteral("tandelo-align"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TANDELO_VERSION));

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
    parser.addOption(strategyOption);
    parser.addOption(outputOption);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("The FASTA file to align."));

    // The bytes as given: a name that is not UTF-8 must still open its own file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << decodePath(argv[i]);
    if (!parser.parse(arguments))
        return fail(parser.errorText() + QStringLiteral(" (see --help)"), 2);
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
        return fail(QStringLiteral("name exactly one FASTA file to align (see --help)"), 2);

    MultipleSequenceAlignment msa(parser.positionalArguments().first());
    try {
        msa.setStrategyKey(parser.value(strategyOption));
    } catch (const Error&) {
        return fail(QStringLiteral("unknown strategy %1: choose auto, fftns1 or ginsi")
                        .arg(quoted(parser.value(strategyOption))),
                    2);
    }
    try {
        // The report lines belong with the progress, away from the alignment.
        redirect(standardStreams(), QStringLiteral("stdout"),
                 standardStreams().stream(QStringLiteral("stderr")),
                 [&](TextStreamPtr) { msa.launch(); });
        writeAlignment(
            FileIO::open(msa.results + QStringLiteral("/pre"), QStringLiteral("r"))->readAll(),
            parser.value(outputOption));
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
