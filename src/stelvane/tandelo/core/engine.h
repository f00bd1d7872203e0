// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The engine binding: MAFFT's programs countlen, disttbfast, tbfast,
// dvtditr, dndpre and splittbfast, run without a shell from the folder found at configure time. The
// binding is a stream holder: whatever its "stdout" and "stderr" slots hold
// receives the program's output while it runs (a file is handed its
// descriptor, any other stream gets the text as it is written).
//
//   auto& e = engine();
//   redirect(e, "stdout", QString("pre"), "w", [&](TextStreamPtr) {
//       redirect(e, "stderr", progress, "a", [&](TextStreamPtr) { e.disttbfast(options); });
//   });
//   CountLen n = e.countlen("input.fa");   // n.sequences, n.longest, ...

#include "stelvane/common/io/streamholder.h"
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

class Engine : public StreamHolder {
public:
    Engine();
    virtual CountLen countlen(const QString& path) = 0;
    virtual void disttbfast(const OptionSet& options) = 0;
    virtual void tbfast(const OptionSet& options) = 0;
    virtual void dvtditr(const OptionSet& options) = 0;
    virtual void dndpre(const OptionSet& options) = 0;
    virtual void splittbfast(const OptionSet& options) = 0;
    // Any other of MAFFT's programs by name (makedirectionlist, setdirection,
    // pairlocalalign, addsingle, dndpre's fragment form).
    virtual void call(const QString& program, const OptionSet& options) = 0;
};

// Runs MAFFT's own programs. Failures raise EngineError naming the program and
// how it ended, after its standard-error text has reached the "stderr" slot.
class MafftEngine : public Engine {
public:
    // `folder` holds the programs; by default the one found at configure time.
    explicit MafftEngine(QString folder = {});
    CountLen countlen(const QString& path) override;
    void disttbfast(const OptionSet& options) override;
    void tbfast(const OptionSet& options) override;
    void dvtditr(const OptionSet& options) override;
    void dndpre(const OptionSet& options) override;
    void splittbfast(const OptionSet& options) override;
    void call(const QString& program, const OptionSet& options) override;

    const QString& folder() const { return folder_; }
    // The argument list a routine's option set becomes (tbfast's "pair" set
    // goes between two "_" arguments, before the program's own options).
    static QStringList argumentsFor(const QString& program, const OptionSet& options);

private:
    QString program(const QString& name) const;
    QByteArray run(const QString& name, const QStringList& arguments, bool captureStdout);
    QString folder_;
};

// The process-wide binding (a MafftEngine).
Engine& engine();

}  // namespace stelvane::tandelo
