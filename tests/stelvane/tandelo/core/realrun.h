// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One run of the driver over MAFFT's real programs in a working directory of its
// own, with the input as the analysis copies it; single-threaded unless given threads.
//
//   RealRun run("family.fa", "linsi", 2);
//   QByteArray alignment = run.run();   // pre's bytes
//   run.msa.strategy;                   // "L-INS-i"

#include "stelvane/common/io/pushd.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/core/textfile.h"
#include "support/coresupport.h"

namespace testing_support {

struct RealRun {
    RealRun(const QString& input, const QString& strategy, int threads = 0) {
        normaliseLineEnds(input, dir->path() + "/infile");
        msa.setStrategyKey(strategy);
        msa.settings.numthreads = threads;
        msa.settings.infilename = "infile";
        msa.settings.progressfile = TextStreamPtr(progress);
        msa.target = dir->path();
    }
    QByteArray run(Engine& engine = tandelo::engine()) {
        Pushd inside(dir->path());
        redirect(standardStreams(), "stdout", TextStreamPtr(printed),
                 [&](TextStreamPtr) { msa._script(engine); });
        return readAll(dir->path() + "/pre");
    }
    TemporaryDirectoryPtr dir = TemporaryDirectory::make("tandelo_test_");
    MultipleSequenceAlignment msa;
    std::shared_ptr<CaptureStream> printed = std::make_shared<CaptureStream>();
    std::shared_ptr<CaptureStream> progress = std::make_shared<CaptureStream>();
};

}  // namespace testing_support
