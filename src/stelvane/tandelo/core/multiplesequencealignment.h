#pragma once
// The analysis object: everything one alignment needs (input, working
// directory, strategy, variables) and, after a run, where the alignment is.
// Runs happen in a child process of this executable; the child works on a
// copy of this whole state.
//
//   MultipleSequenceAlignment msa("families.fa");
//   msa.setStrategyKey("ginsi");
//   msa.launch();                     // waits; RuntimeError when the run failed
//   msa.fetch("families.fas");        // copies pre

#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/common/io/textstream.h"
#include "stelvane/tandelo/core/engine.h"
#include "stelvane/tandelo/core/mafftvars.h"

namespace stelvane::tandelo {

class MultipleSequenceAlignment {
public:
    explicit MultipleSequenceAlignment(const QString& file = {});

    QString file;       // input FASTA path; null for nothing
    QString target;     // working directory, forward slashes; null until set
    QString results;    // directory holding the finished pre; null until a run
    TextStreamPtr log;  // progress destination given to the driver; may be null
    MafftVars vars;
    QString strategy;  // strategy name of the last complete run
    TemporaryDirectoryPtr _temp;

    // The driver: settles the strategy, runs the engine's programs in the
    // current directory (which holds infile) and prints the report.
    void _script() { _script(engine()); }
    void _script(Engine& engine);
};

}  // namespace stelvane::tandelo
