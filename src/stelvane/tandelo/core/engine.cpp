// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/engine.h"
#include "stelvane/tandelo/core/mafftfolder.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/process/relayedrun.h"
#include "stelvane/tandelo/core/textfile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace stelvane::tandelo {

namespace {

// Runs MAFFT's programs as child processes and turns a bad ending into an EngineError. Every call
// but countlen builds its arguments with argumentsFor and hands them to run, which finds the
// executable through program, relays the child's output to the call's streams and throws on a
// nonzero exit code. Countlen captures standard output instead, because it parses the answer into
// numbers. Disttbfast, tbfast and splittbfast check their input file before the child starts,
// while countlen works on a normalised copy where one is needed.
constexpr int kTailLines = 4;

// Carriage returns become line feeds first, so that progress rewritten on one line splits into
// separate lines. A text without a letter or digit gives an empty string, which run takes as
// nothing to quote.
QString lastLines(const QString& text) {
    QString cleaned = text;
    cleaned.replace(QLatin1Char('\r'), QLatin1Char('\n')).remove(QLatin1Char('\b'));
    QStringList lines;
    // MAFFT frames its messages with rules of "=" signs: only lines that say something count.
    static const QRegularExpression saysSomething(QStringLiteral("[A-Za-z0-9]"));
    static const QRegularExpression frame(QStringLiteral("^=+"));
    for (const QString& line : cleaned.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.contains(saysSomething)) lines << line.trimmed().remove(frame).trimmed();
    // With six lines kept, mid(2) leaves the last four; with three, the max gives 0 and all of
    // them stay.
    return lines.mid(std::max<qsizetype>(0, lines.size() - kTailLines)).join(QStringLiteral(" / "));
}

}  // namespace

EngineStreams EngineStreams::standard() {
    return {std::make_shared<StdIO>(1), std::make_shared<StdIO>(2)};
}

// The folder is not checked here: an engine can be made without MAFFT installed, and program()
// reports that at the first run.
MafftEngine::MafftEngine(QString folder)
    : folder_(folder.isEmpty() ? mafftFolder() : std::move(folder)) {}

// Looks at the disk at each call, so programs installed later in the same folder are found without
// a restart.
QString MafftEngine::program(const QString& name) const {
    const QString path = folder_ + QLatin1Char('/') + name;
    if (!QFileInfo(path).isExecutable())
        throw EngineError(
            QStringLiteral(
                "MAFFT is not installed: its program %1 was not found in %2. Install "
                "MAFFT 7 (the Debian package 'mafft': apt-get install mafft) and try again.")
                .arg(name, folder_));
    return path;
}

// For tbfast with a pair set the order is "_", the pair's arguments, "_", then the rest. Both "_"
// are given even when there is no pair set, and then stand next to each other.
QStringList MafftEngine::argumentsFor(const QString& program, const OptionSet& options) {
    QStringList args;
    if (program == QLatin1String("tbfast")) {
        args << QStringLiteral("_");
        if (const auto* pair = options.find(QStringLiteral("pair")))
            if (const auto* nested = std::get_if<std::shared_ptr<const OptionSet>>(pair))
                args << (*nested)->arguments();
        args << QStringLiteral("_");
    }
    return args + options.arguments();
}

// Throws before any child starts when the program is missing. The returned bytes matter to
// countlen alone; the other callers pass false for captureStdout and drop them.
QByteArray MafftEngine::run(const QString& name, const QStringList& arguments,
                            const EngineStreams& streams, bool captureStdout) {
    RelayOptions options;
    options.captureOutput = captureStdout;
    options.keepErrorTail = true;  // its last lines belong in a failure's message
    const RelayOutcome outcome =
        runRelayed(ChildSpec(program(name), arguments), streams.out, streams.err, options);
    const int code = outcome.exitCode;
    if (code == 0) return outcome.output;
    const QString said = lastLines(outcome.errorTail);
    // A negative code is a signal's number negated: -9 is reported through signalMessage(9), while
    // 1 reads as "exit status 1".
    const QString how = code > 0 ? QStringLiteral("failed with exit status %1").arg(code)
                                 : QStringLiteral("was killed by %1").arg(signalMessage(-code));
    // The three strings go into one arg() call, which fills all places in a single pass, so a "%1"
    // in the program's own words stays as it is. Without such words the colon is left out too.
    throw EngineError(
        QStringLiteral("MAFFT's %1 %2%3")
            .arg(name, how, said.isEmpty() ? QString() : QStringLiteral(": ") + said));
}

CountLen MafftEngine::countlen(const QString& path, const EngineStreams& streams) {
    // The returned path is not used, as run looks it up again; the call is here for its throw,
    // ahead of reading the file.
    program(QStringLiteral("countlen"));  // a missing installation is the first thing to say
    // The window counts whatever the user opens: give countlen a copy it can read.
    const TextFileFacts facts = inspectTextFile(path);
    if (facts.hasNul) refuseBinary(path);
    QString input = path;
    // Declared outside the branch, so that the copy's directory is still held while the child
    // reads from it.
    TemporaryDirectoryPtr copyDir;
    if (facts.needsNormalising()) {
        copyDir = TemporaryDirectory::make(QStringLiteral("tandelo_count_"));
        input = copyDir->path() + QStringLiteral("/input");
        normaliseLineEnds(path, input);
    }
    const QString answer = QString::fromUtf8(
        run(QStringLiteral("countlen"), {QStringLiteral("-i"), input}, streams, true));
    // "4 x 154 - 141 p nfreq=0.098160"
    const QStringList words = answer.simplified().split(QLatin1Char(' '));
    // The sample splits into seven words: the counts are words 0, 2 and 4, the type is word 5 and
    // nfreq is what follows "=" in word 6. Six words are enough, since value(6) gives an empty
    // string when there is no seventh.
    CountLen result;
    // These stay false when the answer has fewer than six words, so a short answer and an
    // unreadable number end in the same error.
    bool ok[3] = {false, false, false};
    if (words.size() >= 6) {
        result.sequences = words[0].toLongLong(&ok[0]);
        result.longest = words[2].toLongLong(&ok[1]);
        result.shortest = words[4].toLongLong(&ok[2]);
        result.type = words[5];
        result.nfreq = words.value(6).section(QLatin1Char('='), 1);
    }
    if (!(ok[0] && ok[1] && ok[2]))
        throw EngineError(QStringLiteral("MAFFT's countlen gave an answer that cannot be read: %1")
                              .arg(answer.trimmed()));
    return result;
}

namespace {
// The alignment programs read the file under "i" relative to the current directory.
void checkAlignmentInput(const OptionSet& options) {
    const auto* input = options.find(QStringLiteral("i"));
    // Null both when "i" is not set and when it holds something other than a string.
    const auto* path = input ? std::get_if<QString>(input) : nullptr;
    if (!path || !QFileInfo(*path).isFile()) return;  // the program says what is missing
    const TextFileFacts facts = inspectTextFile(*path);
    if (facts.hasNul) refuseBinary(*path);
    if (facts.needsNormalising())
        throw ValueError(
            QStringLiteral(
                "%1 has carriage returns or no line end after its last line, which MAFFT "
                "cannot read; copy it with its line ends normalised first.")
                .arg(*path));
}
}  // namespace

void MafftEngine::disttbfast(const OptionSet& options, const EngineStreams& streams) {
    checkAlignmentInput(options);
    run(QStringLiteral("disttbfast"), argumentsFor(QStringLiteral("disttbfast"), options), streams,
        false);
}

void MafftEngine::tbfast(const OptionSet& options, const EngineStreams& streams) {
    checkAlignmentInput(options);
    run(QStringLiteral("tbfast"), argumentsFor(QStringLiteral("tbfast"), options), streams, false);
}

// Unlike disttbfast, starts the program without looking at a file under "i".
void MafftEngine::dvtditr(const OptionSet& options, const EngineStreams& streams) {
    run(QStringLiteral("dvtditr"), argumentsFor(QStringLiteral("dvtditr"), options), streams,
        false);
}

void MafftEngine::dndpre(const OptionSet& options, const EngineStreams& streams) {
    run(QStringLiteral("dndpre"), argumentsFor(QStringLiteral("dndpre"), options), streams, false);
}

void MafftEngine::splittbfast(const OptionSet& options, const EngineStreams& streams) {
    checkAlignmentInput(options);
    run(QStringLiteral("splittbfast"), argumentsFor(QStringLiteral("splittbfast"), options),
        streams, false);
}

// No input check is made here, whatever the program; argumentsFor still adds the "_" pair if the
// name is tbfast.
void MafftEngine::call(const QString& name, const OptionSet& options,
                       const EngineStreams& streams) {
    run(name, argumentsFor(name, options), streams, false);
}

Engine& engine() {
    // Made at the first call, once even if several threads arrive together, so the default folder
    // is asked for a single time.
    static MafftEngine binding;
    return binding;
}

}  // namespace stelvane::tandelo
