// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/cli/commandline.h"

#include "stelvane/alignment/gappycolumns.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/threading/processors.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/runsettings.h"
#include "stelvane/tandelo/version.h"

#include <QCommandLineParser>

namespace stelvane::tandelo {

// Turns the command line into a Request, or into the exit status to end with. parse declares the
// options, reads the arguments, answers help and version, then copies the values into the Request
// while checking them, and stops at the first mistake. Each refusal returns through fail, which
// prints the message and hands back its code, so that the int becomes the variant's other
// alternative. Later checks rely on earlier ones, since an empty output or addFile comes to mean
// "not given" only once explicit empty names have been refused.
int fail(const QString& message, int code) {
    // On a line of its own, after MAFFT's progress that ends lines with carriage returns.
    printErrLine(QStringLiteral("tandelo-align: %1").arg(message));
    return code;
}

std::variant<Request, int> parse(int argc, char** argv) {
    QCommandLineParser parser;
    QString description = QStringLiteral(
        "Aligns the sequences of a file with MAFFT; with --convert, writes a file in "
        "another format instead, without aligning.\n\nStrategies (-s), each giving "
        "the bytes of the mafft command under it (auto: of the one its rule picks):\n");
    // Each strategy takes two lines of the help. Negative widths pad on the right, so the name
    // starts at column 13 (2 spaces, 10 for the key, 1 space); the empty string padded to 13 puts
    // the mafft command right under it. A change to the key's width has to be made in both places.
    for (const Method& method : methods())
        description += QStringLiteral("  %1 %2 %3\n%4%5\n")
                           .arg(method.key, -10)
                           .arg(method.name, -21)
                           .arg(method.advice)
                           .arg(QString(), 13)
                           .arg(method.mafftCommand());
    parser.setApplicationDescription(description);
    // The default makes value() return "auto" when the option is absent, while isSet stays false;
    // that is how the --convert check at the end tells a strategy that was asked for from the
    // default, and refuses even an explicit "-s auto". The long name must stay last in the list,
    // because that check prints names().last().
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
                       "single-threaded on one), as many as the memory available holds.")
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
    // Help lists the options in the order they are added to the parser, not the order they are
    // declared in, so moving these calls rearranges the help text.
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
    parser.addOptions({addOption, fragmentsOption, keepOption, directionOption});
    parser.addOption(formatOption);
    const QCommandLineOption convertOption(
        QStringLiteral("convert"),
        QStringLiteral("Run no alignment: write INPUT, read in any format, in the --format (or "
                       "-o's) format. An alignment (rows of one length) keeps its gaps; "
                       "sequences that are not aligned are written to FASTA only."));
    const QCommandLineOption trimOption(
        QStringLiteral("trim-gappy"),
        QStringLiteral("Remove the alignment's columns whose gap share ('-' and '.' over all "
                       "rows) is above FRACTION, 0 to 1 (0.5: columns more than half gaps; "
                       "0.999999: columns of gaps alone). Standard error says how many."),
        QStringLiteral("FRACTION"));
    const QCommandLineOption safeOption(
        QStringLiteral("safe-names"),
        QStringLiteral("Write names that tree programs read as they are: [A-Za-z0-9_.] only, "
                       "others as _, names that become one numbered. The map of new names to "
                       "old goes beside FILE as FILE.names.tsv; needs -o."));
    parser.addOptions({convertOption, trimOption, safeOption});
    const QCommandLineOption estimateOption(
        QStringLiteral("estimate-memory"),
        QStringLiteral("Align nothing: print the memory in MB that a run of INPUT with these "
                       "options needs (MAFFT's largest program and this program's own), for a "
                       "batch system's memory request."));
    parser.addOption(estimateOption);
    parser.addOption(verboseOption);
    // parse(), unlike process(), does not act on help or version by itself; the options returned
    // here are tested below.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("INPUT"),
        QStringLiteral("The sequences to align or convert (FASTA, GenBank, EMBL, FASTQ, Clustal, "
                       "Stockholm, PHYLIP or NEXUS); - for standard input."));

    // The bytes as given: a name that is not UTF-8 must still open its own file.
    QStringList arguments;
    // Starts at 0 on purpose: the parser takes the first entry for the program's name and skips
    // it, so leaving argv[0] out would lose the first real argument.
    for (int i = 0; i < argc; ++i) arguments << decodePath(argv[i]);
    // process() would print and exit by itself, and it needs an application object, which main
    // does not create. An unknown option or a missing value ends here, even when --help is also
    // given.
    if (!parser.parse(arguments))
        return fail(parser.errorText() + QStringLiteral(" (see --help)"), kUsage);
    // --help-all is listed with --help; without Qt's own options here, both say the same.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Without an application object Qt writes this placeholder in the usage line instead of
        // the program's name.
        printOut(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                           QStringLiteral("tandelo-align")));
        return 0;
    }
    // Help and version are answered before INPUT is checked, so both work without a file name.
    // Help wins when both are given.
    if (parser.isSet(version)) {
        printOut(QStringLiteral("tandelo-align %1\n").arg(QLatin1String(kTandeloVersion)));
        return 0;
    }
    Request options;
    // Read ahead of the other fields because the message about a missing or extra INPUT depends on
    // it.
    options.convert = parser.isSet(convertOption);
    if (parser.positionalArguments().size() != 1)
        return fail(options.convert
                        ? QStringLiteral("name exactly one file to convert (see --help)")
                        : QStringLiteral("name exactly one FASTA file to align (see --help)"),
                    kUsage);
    // A lone "-" counts as a positional argument for Qt, so standard input arrives here like any
    // file name.
    options.input = parser.positionalArguments().first();
    // Taken as typed: no check against methods() is made here, so an unknown strategy leaves this
    // function inside the Request.
    options.strategy = parser.value(strategyOption);
    options.verbose = parser.isSet(verboseOption);
    options.quiet = parser.isSet(quietOption);
    options.estimateMemory = parser.isSet(estimateOption);
    // An empty argument ("") still counts as one positional, so the test of the number above lets
    // it through.
    if (options.input.isEmpty())
        return fail(QStringLiteral("the input file name is empty (see --help)"), kUsage);
    // From here on the output is either null, meaning standard output, or not empty. The later
    // isNull tests depend on this.
    if (parser.isSet(outputOption)) {
        options.output = parser.value(outputOption);
        if (options.output.isEmpty())
            return fail(QStringLiteral("the output file name is empty (see --help)"), kUsage);
    }
    if (parser.isSet(threadsOption)) {
        bool whole = false;
        // The conversion clears `whole` for text such as "2.5" or "many" and for numbers too large
        // for an int; a whole number such as -1 converts and is left to the range check. Without
        // the option the field stays empty, which differs from an explicit 0.
        options.threads = parser.value(threadsOption).toInt(&whole);
        if (!whole || !RunSettings::kThreads.holds(*options.threads))
            return fail(QStringLiteral("--threads takes a whole number, 0 or more, not %1")
                            .arg(quoted(parser.value(threadsOption))),
                        kUsage);
    }
    // Both options fill the same addFile field, with `fragments` telling which was meant, so only
    // one can be honoured.
    if (parser.isSet(addOption) && parser.isSet(fragmentsOption))
        return fail(QStringLiteral("give either --add or --addfragments, not both"), kUsage);
    options.fragments = parser.isSet(fragmentsOption);
    // With neither option given this reads the unset --add, whose value is empty. The next check
    // refuses an empty name given explicitly, so after it an empty addFile means that nothing is
    // to be added, as the --keeplength test assumes.
    options.addFile = parser.value(options.fragments ? fragmentsOption : addOption);
    if ((parser.isSet(addOption) || options.fragments) && options.addFile.isEmpty())
        return fail(QStringLiteral("the file of sequences to add is empty (see --help)"), kUsage);
    options.keepLength = parser.isSet(keepOption);
    if (options.keepLength && options.addFile.isEmpty())
        return fail(QStringLiteral("--keeplength needs --add or --addfragments (see --help)"),
                    kUsage);
    options.adjustDirection = parser.isSet(directionOption);
    // An explicit --format wins over the suffix: "--format fasta -o rows.phy" writes FASTA into
    // rows.phy.
    if (parser.isSet(formatOption)) {
        const auto named = outputFormatNamed(parser.value(formatOption));
        if (!named)
            return fail(QStringLiteral("unknown format %1: choose %2")
                            .arg(quoted(parser.value(formatOption)),
                                 outputFormatWords().join(QStringLiteral(", "))),
                        kUsage);
        options.format = *named;
    } else if (!options.output.isNull()) {
        // A suffix that names no format is not an error and falls back to FASTA. Without -o the
        // field keeps its initial value, also FASTA.
        options.format = formatForSuffix(options.output).value_or(Format::Fasta);
    }
    if (parser.isSet(trimOption)) {
        options.trimGappy = gapShareLimit(parser.value(trimOption));
        // Tests whether there is a value, not whether it is nonzero, so a fraction of 0 is
        // accepted.
        if (!options.trimGappy)
            return fail(QStringLiteral("--trim-gappy takes a fraction from 0 to 1, not %1")
                            .arg(quoted(parser.value(trimOption))),
                        kUsage);
    }
    options.safeNames = parser.isSet(safeOption);
    // The map's name is made by adding to the output's name, and writeOutput does not check for
    // one again.
    if (options.safeNames && options.output.isNull())
        return fail(QStringLiteral("--safe-names writes its name map beside the output: name the "
                                   "output file with -o (see --help)"),
                    kUsage);
    // Options of the alignment have nothing to act on in a conversion: said
    // rather than ignored, so that a pipeline's mistake shows.
    if (options.convert)
        for (const QCommandLineOption* aligning :
             {&strategyOption, &threadsOption, &addOption, &fragmentsOption, &keepOption,
              &directionOption, &verboseOption})
            if (parser.isSet(*aligning))
                return fail(QStringLiteral("--convert runs no alignment, so --%1 has nothing "
                                           "to do (see --help)")
                                .arg(aligning->names().last()),
                            kUsage);
    return options;
}

}  // namespace stelvane::tandelo
