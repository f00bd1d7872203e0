// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/multiplesequencealignment.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/pushd.h"
#include "stelvane/common/io/savefile.h"
#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/process/relayedjob.h"
#include "stelvane/common/threading/processors.h"
#include "stelvane/tandelo/core/additions.h"
#include "stelvane/tandelo/core/alignmentjob.h"
#include "stelvane/tandelo/core/engineadvice.h"
#include "stelvane/tandelo/core/engineerror.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/core/memoryestimate.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/params.h"
#include "stelvane/tandelo/core/textfile.h"

#include <utility>

namespace stelvane::tandelo {

namespace {

QByteArray readAlignment(const QString& results) {
    return FileIO::open(results + QStringLiteral("/pre"), QStringLiteral("r"))->readAll();
}

// Bytes as they are, wherever the stream writes them; only a stream without a
// descriptor (a capture, a log view) takes them as text.
void writeBytes(const TextStreamPtr& stream, const QByteArray& bytes) {
    if (stream->fileno() >= 0)
        writeAll(stream->fileno(), bytes, QStringLiteral("standard output"));
    else
        stream->write(QString::fromUtf8(bytes));
    stream->flush();
}

}  // namespace

MultipleSequenceAlignment::MultipleSequenceAlignment(const QString& file)
    : file(file), params(tandelo::params()) {
    // MAFFT's threads leave its alignment as it is (docs/threads.md): use every core.
    // One thread is MAFFT's threaded path, a few per cent slower than none.
    const int processors = availableProcessors();
    settings.numthreads = processors > 1 ? processors : 0;
}

void MultipleSequenceAlignment::setStrategyKey(const QString& key) {
    params->attr(QStringLiteral("general")).setAttr(QStringLiteral("strategy"), key);
    settings.method = findMethod(key);
}

void MultipleSequenceAlignment::run() {
    settings.progressfile = log ? RedirectTarget(log) : RedirectTarget();
    settings.infilename = QStringLiteral("infile");
    if (target.isNull()) {
        workingDirectory = TemporaryDirectory::make(QStringLiteral("mafft_"));
        target = workingDirectory->path();
    }
    if (file.isEmpty())
        throw FileError(QStringLiteral("No input file was given: name a FASTA file to align."));
    // Checked while it is copied: a pipe or a FIFO gives its bytes only once.
    const QString infile = target + QStringLiteral("/infile");
    for (const QString& note : convertInput(file, infile).notes) printOut(note + QLatin1Char('\n'));
    checkRequest(engine(), settings, infile);
    // Said before MAFFT starts; the user decides, and auto keeps its rule. PartTree
    // keeps no distances: its input need not be counted.
    if (settings.method->distance != Distance::PartTree) {
        const qint64 records = countRecords(infile);
        const QString warning =
            largeInputWarning(records, strategyKey(), runThreads(settings, records),
                              roomFor(settings.memoryAvailable).resident());
        if (!warning.isEmpty()) printOut(warning);
    }
    appendAddFile(settings, target, infile);
    Pushd inside(target);
    try {
        _script();
    } catch (const EngineError& error) {
        throw EngineError(engineAdvice(error.message(), QStringLiteral("infile")));
    }
    inside.leave();
}

void MultipleSequenceAlignment::makeWorkingDirectory() {
    workingDirectory = TemporaryDirectory::make(QStringLiteral("mafft_"));
    target = workingDirectory->path();
    madeAhead_ = true;
}

void MultipleSequenceAlignment::launch(TextStreamPtr out) {
    if (!std::exchange(madeAhead_, false)) makeWorkingDirectory();
    madeAhead_ = false;
    QVariantMap state = toVariant();
    // Read here, where a terminal lets us read: the child's process group is in the
    // background. Other formats are converted here too, so that bad input is refused
    // before any child starts. The child then finds the copy in place.
    QStringList notes;
    if (file == QLatin1String("-") || !isFastaFile(file)) {
        notes = convertInput(file, target + QStringLiteral("/infile")).notes;
        state.insert(QStringLiteral("file"), target + QStringLiteral("/infile"));
    }
    ChildSpec setup;
    setup.ownProcessGroup = true;         // ending the child ends the MAFFT program it runs
    setup.stdinFd = ChildSpec::kInherit;  // for an input named /dev/stdin
    RelayOptions options;
    // Through this process, so that a message of ours knows whether MAFFT's
    // progress ended its line.
    options.keepErrorTail = true;
    // An open stream in `log` cannot travel, so the child's error text goes there.
    if (!out) out = standardStreams().stream(QStringLiteral("stdout"));
    for (const QString& note : notes) out->write(note + QLatin1Char('\n'));
    const RelayedJob run =
        runRelayedJob(AlignmentRequest{state}.job(), setup, out,
                      log ? log : standardStreams().stream(QStringLiteral("stderr")), options);
    exitcode = run.relay.exitCode;
    // A child that failed has said why on its standard error.
    if (*exitcode != 0 || run.outcome.kind != ChildOutcome::Kind::Result)
        throw RuntimeError(QStringLiteral("MAFFT internal error, please check logs."));
    results = target;
    strategy = AlignmentResult::fromVariant(run.outcome.result).strategy;
}

void MultipleSequenceAlignment::fetch(const QString& destination) const {
    if (results.isNull()) throw RuntimeError(QStringLiteral("No results to fetch."));
    saveFile(destination, readAlignment(results));
}

void MultipleSequenceAlignment::_trim(const QString& source, const QString& destination) {
    normaliseLineEnds(source, destination);
}

QVariantMap MultipleSequenceAlignment::toVariant() const {
    return {{QStringLiteral("file"), file},
            {QStringLiteral("target"), target},
            {QStringLiteral("results"), results},
            {QStringLiteral("strategy"), strategy},
            {QStringLiteral("settings"), settings.toVariant()}};
}

std::unique_ptr<MultipleSequenceAlignment> MultipleSequenceAlignment::fromVariant(
    const QVariantMap& state) {
    auto msa =
        std::make_unique<MultipleSequenceAlignment>(state.value(QStringLiteral("file")).toString());
    msa->target = state.value(QStringLiteral("target")).toString();
    msa->results = state.value(QStringLiteral("results")).toString();
    msa->strategy = state.value(QStringLiteral("strategy")).toString();
    msa->settings = RunSettings::fromVariant(state.value(QStringLiteral("settings")).toMap());
    msa->setStrategyKey(msa->settings.method->key);
    if (!msa->target.isNull()) msa->workingDirectory = TemporaryDirectory::fromPath(msa->target);
    return msa;
}

void quick(const QString& input, const QString& save, const QString& strategy) {
    MultipleSequenceAlignment msa(input);
    msa.setStrategyKey(strategy);
    msa.launch();
    const QByteArray alignment = readAlignment(msa.results) + '\n';
    if (save.isNull())
        writeBytes(standardStreams().stream(QStringLiteral("stdout")), alignment);
    else
        saveFile(save, alignment);
}

void fftns1(const QString& input, const QString& save) {
    quick(input, save, QStringLiteral("fftns1"));
}
void ginsi(const QString& input, const QString& save) {
    quick(input, save, QStringLiteral("ginsi"));
}

}  // namespace stelvane::tandelo
