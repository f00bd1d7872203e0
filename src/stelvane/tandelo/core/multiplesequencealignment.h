// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The analysis object: everything one alignment needs (input, working
// directory, run settings) and, after a run, where the alignment is. A run in
// a child process works on a copy of this whole state.
//
//   MultipleSequenceAlignment msa("families.fa");   // "-": standard input
//   msa.setStrategyKey("ginsi");     // refused by the parameter tree unless a strategy key
//   msa.settings.numthreads = 0;     // single-threaded; by default every available core
//   msa.launch();                    // waits; fails with "MAFFT internal error, ..."
//   msa.fetch("families.fas");       // copies pre
//
// quick("families.fa", "out.fas", "fftns1") does all of this in one call.

#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/io/textstream.h"
#include "stelvane/common/param/group.h"
#include "stelvane/tandelo/core/engine.h"
#include "stelvane/tandelo/core/runsettings.h"

#include <optional>

namespace stelvane::tandelo {

class MultipleSequenceAlignment {
public:
    explicit MultipleSequenceAlignment(const QString& file = {});

    QString file;       // input FASTA path ("-": standard input); null for nothing
    QString target;     // working directory, forward slashes; null until set
    QString results;    // directory holding the finished pre; null until a run
    TextStreamPtr log;  // progress destination given to the driver; may be null
    // The programmatic entry's strategy field (general/strategy): what
    // setStrategyKey checks a key with; the run reads the method from settings.
    std::unique_ptr<Group> params;
    // numthreads: every processor this process may use; 0 (single-threaded) on one.
    RunSettings settings;
    QString strategy;  // strategy name of the last complete run
    // The owning handle of the directory launch() or run() made (target's).
    TemporaryDirectoryPtr workingDirectory;
    // How the last launched child ended: its exit status, or minus its signal.
    std::optional<int> exitcode;

    QString strategyKey() const { return settings.method->key; }
    // The parameter tree's error for a key that is no method's; nothing changes then.
    void setStrategyKey(const QString& key);

    // One run in this process: infile written (the input is
    // read once), driver run inside target. The alignment is checked before the
    // run counts as complete (EngineError when MAFFT left it incomplete).
    void run();
    // One run in a child process of this executable (the alignment job,
    // alignmentjob.h), in a fresh working directory; waits for it. The child
    // inherits the standard streams; its error text passes through this process.
    // Its standard output (the report) goes to `out`, by default this
    // program's standard output; its standard error to `log` if set.
    void launch(TextStreamPtr out = {});
    // Makes the directory the next launch() works in now, for what must be
    // recorded in it before (see TemporaryDirectory::adopt); launch() makes
    // one itself otherwise.
    void makeWorkingDirectory();
    // Copies pre of the results to destination, replacing it only once the copy
    // is whole (see saveFile).
    void fetch(const QString& destination) const;
    // The driver: settles the strategy, runs the engine's programs in the
    // current directory (which holds infile) and prints the report.
    void _script() { _script(engine()); }
    void _script(Engine& engine);
    // Copies a text file with every line end as one line feed, the last line included.
    static void _trim(const QString& source, const QString& destination);

    // The state a child receives; the copy never removes the working directory.
    QVariantMap toVariant() const;
    static std::unique_ptr<MultipleSequenceAlignment> fromVariant(const QVariantMap& state);

private:
    bool madeAhead_ = false;  // by makeWorkingDirectory, for the next launch()
};

// Aligns `input` in a child process and writes pre, byte for byte, and one line
// feed to `save` (replaced only once the copy is whole, see saveFile), or to
// standard output without a save path.
void quick(const QString& input = {}, const QString& save = {},
           const QString& strategy = QStringLiteral("auto"));
void fftns1(const QString& input = {}, const QString& save = {});
void ginsi(const QString& input = {}, const QString& save = {});

}  // namespace stelvane::tandelo
