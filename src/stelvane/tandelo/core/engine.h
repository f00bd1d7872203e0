// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The engine binding: MAFFT's programs countlen, disttbfast, tbfast,
// dvtditr, dndpre and splittbfast, run without a shell from the folder found at configure time.
// Each call is given the streams its program's output goes to while it runs (a file is handed its
// descriptor, any other stream gets the text as it is written).
//
//   auto& e = engine();
//   e.disttbfast(options, {preFile, progress});
//   CountLen n = e.countlen("input.fa", EngineStreams::standard());   // n.sequences, ...

#include "stelvane/common/io/textstream.h"
#include "stelvane/tandelo/core/engineerror.h"
#include "stelvane/tandelo/core/optionset.h"

namespace stelvane::tandelo {

// countlen's one-line answer.
struct CountLen {
    qlonglong sequences = 0;
    qlonglong longest = 0;
    qlonglong shortest = 0;
    QString type;   // "p" or "d"; no caller reads it
    QString nfreq;  // likewise
};

// Where one call's program writes: its standard output and its standard error.
struct EngineStreams {
    TextStreamPtr out;
    TextStreamPtr err;
    // This process's descriptors 1 and 2.
    static EngineStreams standard();
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual CountLen countlen(const QString& path, const EngineStreams& streams) = 0;
    virtual void disttbfast(const OptionSet& options, const EngineStreams& streams) = 0;
    virtual void tbfast(const OptionSet& options, const EngineStreams& streams) = 0;
    virtual void dvtditr(const OptionSet& options, const EngineStreams& streams) = 0;
    virtual void dndpre(const OptionSet& options, const EngineStreams& streams) = 0;
    virtual void splittbfast(const OptionSet& options, const EngineStreams& streams) = 0;
    // Any other of MAFFT's programs by name (makedirectionlist, setdirection,
    // pairlocalalign, addsingle, dndpre's fragment form).
    virtual void call(const QString& program, const OptionSet& options,
                      const EngineStreams& streams) = 0;
};

// Runs MAFFT's own programs. Failures raise EngineError naming the program and
// how it ended, after its standard-error text has reached the call's `err`.
class MafftEngine : public Engine {
public:
    // `folder` holds the programs; by default the one found at configure time.
    explicit MafftEngine(QString folder = {});
    CountLen countlen(const QString& path, const EngineStreams& streams) override;
    void disttbfast(const OptionSet& options, const EngineStreams& streams) override;
    void tbfast(const OptionSet& options, const EngineStreams& streams) override;
    void dvtditr(const OptionSet& options, const EngineStreams& streams) override;
    void dndpre(const OptionSet& options, const EngineStreams& streams) override;
    void splittbfast(const OptionSet& options, const EngineStreams& streams) override;
    void call(const QString& program, const OptionSet& options,
              const EngineStreams& streams) override;

    const QString& folder() const { return folder_; }
    // The argument list a routine's option set becomes (tbfast's "pair" set
    // goes between two "_" arguments, before the program's own options).
    static QStringList argumentsFor(const QString& program, const OptionSet& options);

private:
    QString program(const QString& name) const;
    QByteArray run(const QString& name, const QStringList& arguments, const EngineStreams& streams,
                   bool captureStdout);
    QString folder_;
};

// The process-wide binding (a MafftEngine).
Engine& engine();

}  // namespace stelvane::tandelo
