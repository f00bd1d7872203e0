// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// What the driver hands each routine, key for key with kinds, and what it reports.
#include "driverrun.h"
#include "stelvane/tandelo/core/methods.h"
#include "support/rownames.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The sets that MAFFT's driver script gives the programs; the thread counts are those
// of `mafft` unless a test gives others.
OptionSet pairSet(qlonglong threads = 0) {
    OptionSet pair;
    pair.add("i", "infile")
        .add("u", "0.0")
        .add("C", threads)
        .add("g", "-0.10")
        .add("f", "-2.00")
        .add("Q", "100.0");
    pair.add("h", "0.10").add("A").add("l", "2.7").add("b", "62");
    return pair;
}

// The pairwise stage has its own set, nested under "pair", with its own "C" beside the one of
// tbfast itself; the two counts can differ. The nested set is a new object here, so equality has
// to go by contents and not by address.
OptionSet tbfastSet(const char* iterations, qlonglong pairThreads = 0, qlonglong threads = 0) {
    OptionSet set;
    set.add("i", "infile")
        .add("pair", std::make_shared<const OptionSet>(pairSet(pairThreads)))
        .add("W", "0.00001");
    set.add("V", "-1.53")
        .add("s", "0.0")
        .add("C", threads)
        .add("f", "-1.53")
        .add("Q", "100.0")
        .add("h", "0.000");
    set.add("+", iterations).add("b", "62").add("F").add("l", "2.7").add("X", "0.1");
    return set;
}

// Takes no thread count, because refinement is expected to get 0 whatever was asked for. The cap
// is a number under "I" here, while tbfast gets the same cap as text under "+".
OptionSet dvtditrSet(int iterations) {
    OptionSet set;
    set.add("i", "pre")
        .add("W", "0.00001")
        .add("E", "0.0")
        .add("s", "0.0")
        .add("C", 0)
        .add("t", 0)
        .add("z", 50);
    set.add("f", "-1.53")
        .add("Q", "100.0")
        .add("h", "0.000")
        .add("I", iterations)
        .add("p", "BAATARI2");
    set.add("K", "0").add("F").add("l", "2.7").add("b", "62").add("X", "0.1");
    return set;
}

// The count under "C" is one text of two numbers joined by a hyphen, where the other sets hold a
// plain number.
OptionSet disttbfastSet(const char* threads = "0-0") {
    OptionSet set;
    set.add("i", "infile").add("q", 0).add("E", 1).add("V", "-1.53").add("s", "0.0").add("W", 6);
    set.add("C", threads)
        .add("g", 0)
        .add("f", "-1.53")
        .add("Q", "100.0")
        .add("h", "0.000")
        .add("x", 1000);
    set.add("O").add("b", "62").add("F").add("X", "0.1");
    return set;
}

}  // namespace

TEST(Driver, EachStrategyReachesItsRoutinesWithTheirExactOptionSets) {
    RecordingEngine engine;
    DriverRun ginsi("ginsi");
    ginsi.run(engine);
    EXPECT_EQ(engine.routines(), QStringList({"tbfast", "dvtditr"}));
    EXPECT_EQ(engine.options("tbfast"), tbfastSet("16"))
        << describe(engine.options("tbfast")).toStdString();
    EXPECT_EQ(engine.options("dvtditr"), dvtditrSet(16))
        << describe(engine.options("dvtditr")).toStdString();
    EXPECT_EQ(ginsi.msa.strategy, "G-INS-i");

    RecordingEngine fast;
    DriverRun fftns1("fftns1");
    fftns1.run(fast);
    EXPECT_EQ(fast.routines(), QStringList({"disttbfast"}));
    EXPECT_EQ(fast.options("disttbfast"), disttbfastSet())
        << describe(fast.options("disttbfast")).toStdString();
    // The whole report is compared, so an extra line or a change of order fails too.
    EXPECT_EQ(fftns1.printed->text(),
              QString("Strategy: FFT-NS-1\nExplanation: Not available.\nPerformance: Not "
                      "tested.\nResults: %1\n")
                  .arg(fftns1.dir->path()));
    EXPECT_EQ(fftns1.msa.results, fftns1.dir->path());
    EXPECT_EQ(readAll(fftns1.dir->path() + "/pre"),
              ">a\nAC\n");  // only standard output reaches pre
}

struct Threads {
    const char* name;
    int threads;
    // The pairwise stage gets the count as asked, tbfast's own at most 16. So 7 stays 7 for both,
    // while 40 becomes 40 and 16, or "40-16" for disttbfast.
    qlonglong pair, tbfast;
    const char* disttbfast;
};

class DriverThreads : public ::testing::TestWithParam<Threads> {};

TEST_P(DriverThreads, ReachOnlyTheStagesWhoseAlignmentTheyKeep) {
    const Threads& c = GetParam();
    RecordingEngine engine;
    DriverRun ginsi("ginsi", ">a\nMKV\n", c.threads);
    ginsi.run(engine);
    EXPECT_EQ(engine.options("tbfast"), tbfastSet("16", c.pair, c.tbfast))
        << describe(engine.options("tbfast")).toStdString();
    EXPECT_EQ(engine.options("dvtditr"), dvtditrSet(16));  // refinement: 0

    RecordingEngine fast;
    DriverRun fftns1("fftns1", ">a\nMKV\n", c.threads);
    fftns1.run(fast);
    EXPECT_EQ(fast.options("disttbfast"), disttbfastSet(c.disttbfast));
}

INSTANTIATE_TEST_SUITE_P(Counts, DriverThreads,
                         ::testing::Values(Threads{"One", 1, 1, 1, "1-1"},
                                           Threads{"Two", 2, 2, 2, "2-2"},
                                           Threads{"Seven", 7, 7, 7, "7-7"},
                                           Threads{"FortyTbfastAtMost16", 40, 40, 16, "40-16"}),
                         RowName());

struct MemoryCase {
    const char* name;
    qint64 available;  // what the run counts on
    bool given;        // the count asked for, as --threads asks
    const char* disttbfast;
};

class DriverMemory : public ::testing::TestWithParam<MemoryCase> {};

// Unless the count was asked for, MAFFT gets only as many threads as the memory
// available holds: fewer as it shrinks, and none (MAFFT's unthreaded path) when two
// do not fit. 2,000 sequences: about 40 MB, 30 MB more once threaded and 20 MB
// more per thread.
TEST_P(DriverMemory, ThreadsFallWhenTheMemoryAvailableIsSmall) {
    const MemoryCase& c = GetParam();
    QByteArray family;
    // Only the number of records and their length matter here: 2,000 sequences of five residues,
    // the size the figures above are worked out for.
    for (int i = 0; i < 2000; ++i) family += ">s" + QByteArray::number(i) + "\nMKVLA\n";
    RecordingEngine engine;
    DriverRun fftns1("fftns1", family, 8);
    // These settings must be in place before run(), which is where the driver works out the thread
    // counts.
    fftns1.msa.settings.threadsGiven = c.given;
    fftns1.msa.settings.memoryAvailable = c.available;
    fftns1.run(engine);
    EXPECT_EQ(engine.options("disttbfast"), disttbfastSet(c.disttbfast))
        << describe(engine.options("disttbfast")).toStdString();
}

// Being 64 bits wide it makes the products below 64 bits wide too; a million times a million would
// overflow an int.
constexpr qint64 kMB = 1000 * 1000;

// Eight threads are asked for in each case. Half of 320 MB is 160: 40 + 30 + 4 x 20 = 150 fits, a
// fifth thread would make 170, hence "4-4". Half of 100 MB is 50, less than the 110 that two
// threads need, hence "0-0". The last case has the same 100 MB, but its count was asked for and
// stays at 8.
INSTANTIATE_TEST_SUITE_P(Available, DriverMemory,
                         ::testing::Values(MemoryCase{"Plenty", 1000'000 * kMB, false, "8-8"},
                                           MemoryCase{"HalfHoldsFour", 320 * kMB, false, "4-4"},
                                           MemoryCase{"HalfHoldsNotEvenTwo", 100 * kMB, false,
                                                      "0-0"},
                                           MemoryCase{"AskedFor", 100 * kMB, true, "8-8"}),
                         RowName());

struct AutoCase {
    const char* name;
    qlonglong sequences, longest;
    QStringList routines;
    const char* strategy;
};

class DriverAuto : public ::testing::TestWithParam<AutoCase> {};

// G-INS-i needs fewer than 200 sequences and a longest one below 10,000; reaching either bound
// gives FFT-NS-1. The options must equal those of the method asked for by name, so auto adds
// nothing but the countlen call in front.
TEST_P(DriverAuto, PicksByCountAndLongestLengthWithStrictBounds) {
    const AutoCase& c = GetParam();
    RecordingEngine engine;
    // The engine's answer to countlen is set directly, so the bounds can be tested without input
    // of that size.
    engine.counts.sequences = c.sequences;
    engine.counts.longest = c.longest;
    DriverRun run("auto");
    run.run(engine);
    EXPECT_EQ(engine.routines(), c.routines);
    EXPECT_EQ(run.msa.strategy, c.strategy);
    if (c.routines.contains("disttbfast"))
        EXPECT_EQ(engine.options("disttbfast"), disttbfastSet());
    else
        EXPECT_EQ(engine.options("tbfast"), tbfastSet("16"));
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, DriverAuto,
    ::testing::Values(
        AutoCase{"JustBelowBoth", 199, 9999, {"countlen", "tbfast", "dvtditr"}, "G-INS-i"},
        AutoCase{"TwoHundredSequences", 200, 9999, {"countlen", "disttbfast"}, "FFT-NS-1"},
        AutoCase{"TenThousandLong", 199, 10000, {"countlen", "disttbfast"}, "FFT-NS-1"},
        AutoCase{"Small", 2, 30, {"countlen", "tbfast", "dvtditr"}, "G-INS-i"}),
    RowName());

// The cap is 16 under BAATARI2, as in the sets above, and 254 under these two. Both programs must
// be given the same cap, tbfast as text and dvtditr as a number; std::get throws if the kind is
// wrong.
TEST(Driver, IterationCapFollowsTheParallelisationStrategy) {
    for (const char* strategy : {"BESTFIRST", "BAATARI0"}) {
        RecordingEngine engine;
        DriverRun run("ginsi");
        run.msa.settings.parallelizationstrategy = strategy;
        run.run(engine);
        EXPECT_EQ(std::get<QString>(*engine.options("tbfast").find("+")), "254");
        EXPECT_EQ(std::get<qlonglong>(*engine.options("dvtditr").find("I")), 254);
        EXPECT_EQ(std::get<QString>(*engine.options("dvtditr").find("p")), strategy);
    }
}

TEST(Driver, TreeDistanceNodeAndFragmentSwitches) {
    {
        RecordingEngine engine;
        DriverRun run("ginsi");
        run.msa.settings.treeout = true;
        run.msa.settings.distout = true;
        run.run(engine);
        const QStringList keys = engine.options("tbfast").keys();
        // Looks only at the keys from "+" on: the two switches belong directly after it and before
        // "b", in this order.
        EXPECT_EQ(keys.mid(keys.indexOf("+")), QStringList({"+", "t", "y", "b", "F", "l", "X"}));
        // A switch without a value is stored as std::monostate, which differs from an empty
        // string.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(*engine.options("tbfast").find("t")));
    }
    {
        RecordingEngine engine;
        DriverRun run("fftns1");
        run.msa.settings.treeout = true;
        run.msa.settings.distout = true;
        run.run(engine);
        // The first twelve keys, "i" to "x", are those of the plain set. After "O" only "y" is
        // new; there is no "t" here, unlike with tbfast.
        EXPECT_EQ(engine.options("disttbfast").keys().mid(12),
                  QStringList({"O", "y", "b", "F", "X"}));
    }
    {
        RecordingEngine engine;
        DriverRun run("ginsi");
        run.msa.settings.nodeout = true;
        run.run(engine);
        // The refusal comes before any program is called, and the results and strategy stay null,
        // so a caller can tell that nothing was run.
        EXPECT_TRUE(engine.calls.isEmpty());
        EXPECT_EQ(
            run.printed->text(),
            "The --nodeout option supports only progressive method (--maxiterate 0) for now.\n");
        EXPECT_TRUE(run.msa.results.isNull());
        EXPECT_TRUE(run.msa.strategy.isNull());
    }
    {
        // Two engines, so that the calls of the run with nodeout and of the one without are
        // recorded apart. The switch may not change what disttbfast is given.
        RecordingEngine engine, plain;
        DriverRun run("fftns1"), reference("fftns1");
        run.msa.settings.nodeout = true;
        run.run(engine);
        reference.run(plain);
        EXPECT_EQ(engine.options("disttbfast"), plain.options("disttbfast"));
    }
    {
        RecordingEngine engine;
        DriverRun run("fftns1");
        // With fragment set no routine is called and no alignment is written, yet the run ends
        // normally: the report is still printed, in four writes, and the results still name the
        // directory.
        run.msa.settings.additions.fragment = true;
        run.run(engine);
        EXPECT_TRUE(engine.calls.isEmpty());
        EXPECT_FALSE(QFile::exists(run.dir->path() + "/pre"));
        EXPECT_EQ(run.printed->writes.size(), 4);
        EXPECT_EQ(run.msa.results, run.dir->path());
    }
}

TEST(Driver, AnOptionStringThatCollidesWithADirectKeyIsRefused) {
    RecordingEngine engine;
    DriverRun run("fftns1");
    run.msa.settings.memopt = " -W 8 ";  // W is given directly from tuplesize
    // The collision must be found while the options are put together: no program has been called
    // by then, and the results are still null.
    EXPECT_THROW(run.run(engine), ValueError);
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_TRUE(run.msa.results.isNull());
}

// MAFFT's programs exit 0 whatever their writes did, as on a full disk.
struct Incomplete {
    const char* name;
    // What the recording engine delivers as the alignment in place of a full one.
    QByteArray pre;
};

class DriverIncompleteAlignment : public ::testing::TestWithParam<Incomplete> {};

TEST_P(DriverIncompleteAlignment, FailsTheRunBeforeAnythingBuildsOnIt) {
    // Covers both shapes of run: with fftns1 the first program's alignment is already the result,
    // with ginsi a second program would go on to read it.
    for (const char* strategy : {"fftns1", "ginsi"}) {
        SCOPED_TRACE(strategy);
        RecordingEngine engine;
        engine.alignment = GetParam().pre;
        // Two sequences of three residues, so a complete alignment has two rows of one length. The
        // cases at the end of the file each break that.
        DriverRun run(strategy, ">a\nMKV\n>b\nMKV\n");
        // Caught by hand rather than with EXPECT_THROW, because the start of the message is
        // checked too.
        try {
            run.run(engine);
            ADD_FAILURE() << "passed";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().startsWith("The alignment MAFFT wrote is incomplete"))
                << e.what();
        }
        EXPECT_EQ(engine.routines().size(), 1);  // dvtditr never reads it
        EXPECT_TRUE(run.msa.results.isNull());
    }
}

// Each method calls the programs its table entry names; threads reach the pairwise and
// progressive stages and dndpre's distances, never the refinement.
TEST(Driver, EveryMethodCallsItsProgramsWithThreadsOnlyWhereTheBytesStay) {
    for (const Method& method : methods()) {
        if (method.isAuto()) continue;
        RecordingEngine engine;
        DriverRun run(method.key);
        // Above the limit of 16, so that a capped count and an uncapped one can be told apart;
        // with 16 or fewer both would look the same.
        run.msa.settings.numthreads = 40;
        run.run(engine);
        EXPECT_EQ(engine.routines(), method.programs()) << method.key.toStdString();
        const auto threads = [&](const char* routine) {
            return describe(engine.options(routine)).toStdString();
        };
        for (const QString& routine : engine.routines()) {
            const OptionSet& set = engine.options(routine);
            // find() gives a null pointer for a key that is not in the set, which is just what is
            // expected of splittbfast: it gets no "C" at all.
            const OptionValue* count = set.find("C");
            if (routine == "disttbfast") {
                EXPECT_EQ(*count, OptionValue{QString("40-16")});
            } else if (routine == "dndpre") {
                EXPECT_EQ(*count, OptionValue{qlonglong(40)});
            } else if (routine == "dvtditr") {
                EXPECT_EQ(*count, OptionValue{qlonglong(0)});
            } else if (routine == "splittbfast") {
                EXPECT_EQ(count, nullptr) << threads("splittbfast");
            }
            if (routine == "tbfast") {
                EXPECT_EQ(*count, OptionValue{qlonglong(16)});
                // The pairwise count sits in the nested set and keeps the full 40, while tbfast's
                // own is held to 16.
                const auto pair = std::get<std::shared_ptr<const OptionSet>>(*set.find("pair"));
                EXPECT_EQ(*pair->find("C"), OptionValue{qlonglong(40)});
            }
        }
    }
}

// The pairwise section carries the method's own algorithm and scores, as `mafft` gives them.
TEST(Driver, LocalAndGeneralisedAffinePairsTakeTheirScores) {
    RecordingEngine local, genaf;
    DriverRun linsi("linsi"), einsi("einsi");
    linsi.run(local);
    einsi.run(genaf);
    const auto pairOf = [](const RecordingEngine& e) {
        return *std::get<std::shared_ptr<const OptionSet>>(*e.options("tbfast").find("pair"));
    };
    // describe() puts text in quotes and leaves numbers and bare switches without them, so this
    // one string fixes the order, the values and the kinds: "C" is a number, "u" is text and "L"
    // has no value.
    EXPECT_EQ(describe(pairOf(local)),
              "-i 'infile' -u '0.0' -C 0 -g '-0.100' -f '-2.00' -Q '100.0' -h '0.1' -L -l '2.7' "
              "-b '62'");
    EXPECT_EQ(describe(pairOf(genaf)),
              "-i 'infile' -u '0.0' -C 0 -g '0.0' -f '-2.00' -Q '100.0' -h '0.0' -O '-6.00' "
              "-E '-0.000' -N -l '2.7' -b '62' -Z");
    EXPECT_TRUE(local.options("tbfast").contains("O"));  // terminal gaps, unlike G-INS-i
    EXPECT_EQ(*genaf.options("tbfast").find("h"), OptionValue{QString("0.000")});
    EXPECT_EQ(linsi.msa.strategy, "L-INS-i");
    EXPECT_EQ(einsi.msa.strategy, "E-INS-i");
}

// Measured against the two rows of three residues put in: no rows, one row, a second row that
// stops after two residues, and the same short row with its line end. The last looks whole as a
// file, and only the lengths 3 and 2 give it away.
INSTANTIATE_TEST_SUITE_P(Cuts, DriverIncompleteAlignment,
                         ::testing::Values(Incomplete{"Empty", ""},
                                           Incomplete{"CutBetweenRecords", ">a\nMKV\n"},
                                           Incomplete{"CutInsideARow", ">a\nMKV\n>b\nMK"},
                                           Incomplete{"RowsOfTwoLengths", ">a\nMKV\n>b\nMK\n"}),
                         RowName());
