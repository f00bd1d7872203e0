// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The driver run as the analysis runs it in its child: in a fresh working
// directory holding infile, with the strategy's variables, its progress and what
// it prints captured; single-threaded unless a test says otherwise, and with the
// threads a test gives as if asked for (--threads).
//
//   DriverRun ginsi("ginsi");                        // infile ">a\nMKV\n"
//   ginsi.run(recording);                            // a recording engine: option sets
//   DriverRun real("auto", FromFile{path}, 2);       // infile: path with line ends normalised
//   EXPECT_EQ(real.run(), mafftCommand(kGinsi, path));   // MAFFT's programs: pre's bytes

#include "stelvane/common/io/pushd.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/textfile.h"
#include "support/coresupport.h"

namespace testing_support {

// An input file, copied to infile as the analysis copies it.
struct FromFile {
    QString path;
};

struct DriverRun {
    explicit DriverRun(const QString& strategy, const QByteArray& infile = ">a\nMKV\n",
                       int threads = 0) {
        FileIO::open(dir->path() + "/infile", "w")->writeBytes(infile);
        prepare(strategy, threads);
    }
    DriverRun(const QString& strategy, const FromFile& input, int threads = 0) {
        normaliseLineEnds(input.path, dir->path() + "/infile");
        prepare(strategy, threads);
    }
    // Runs the driver inside the directory; pre's bytes, empty when it left none.
    QByteArray run(Engine& engine = tandelo::engine()) {
        Pushd inside(dir->path());
        redirect(standardStreams(), "stdout", TextStreamPtr(printed),
                 [&](TextStreamPtr) { msa._script(engine); });
        const QString pre = dir->path() + "/pre";
        return QFileInfo::exists(pre) ? readAll(pre) : QByteArray();
    }

    TemporaryDirectoryPtr dir = TemporaryDirectory::make("tandelo_test_");
    MultipleSequenceAlignment msa;
    std::shared_ptr<CaptureStream> printed = std::make_shared<CaptureStream>();
    std::shared_ptr<CaptureStream> progress = std::make_shared<CaptureStream>();

private:
    void prepare(const QString& strategy, int threads) {
        msa.setStrategyKey(strategy);
        msa.settings.numthreads = threads;
        msa.settings.threadsGiven = true;  // as the test says, whatever the machine's memory
        msa.settings.infilename = "infile";
        msa.settings.progressfile = TextStreamPtr(progress);
        msa.target = dir->path();
    }
};

}  // namespace testing_support
