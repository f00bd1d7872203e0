// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Every method gives the bytes of its `mafft` command, threaded or not, on a
// protein and a DNA family; PartTree also on a family of a few thousand.
#include "stelvane/tandelo/core/methods.h"
#include "realrun.h"
#include "stelvane/tandelo/core/memoryestimate.h"
#include "support/families.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct MethodCase {
    const char* method;
    const char* family;
    const char* reported;  // the strategy name the run reports, as `mafft` names it
};

void PrintTo(const MethodCase& c, std::ostream* os) {
    *os << c.method << " on " << c.family;
}

QString writeFamily(const QTemporaryDir& dir, const QString& family) {
    const QString path = dir.filePath(family + ".fa");
    QByteArray text;
    if (family == "protein")
        text = readAll(dataFile("sh3-12-longnames.fa"));
    else if (family == "dna")
        text = relatedFamily(kDna, 24, 260, 11);
    else if (family == "pair")  // two sequences: one guide tree is enough, as `mafft` decides
        text = readAll(dataFile("sh3-4.fa")).split('>').mid(1, 2).join('>').prepend('>');
    else if (family == "protein2000")
        text = relatedFamily(kProtein, 2000, 80, 3);
    else if (family == "dna1500")
        text = relatedFamily(kDna, 1500, 150, 5);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw FileError("Cannot write " + path);
    return path;
}

class MethodAlignment : public ::testing::TestWithParam<MethodCase> {};

}  // namespace

TEST_P(MethodAlignment, IdenticalToItsMafftCommandWithAndWithoutThreads) {
    const Method* method = findMethod(GetParam().method);
    ASSERT_NE(method, nullptr);
    QTemporaryDir dir;
    const QString input = writeFamily(dir, GetParam().family);
    const QByteArray expected = mafftCommand(method->mafftOptions, input);
    ASSERT_FALSE(expected.isEmpty());
    for (const int threads : {0, 2}) {
        RealRun run(input, method->key, threads);
        EXPECT_EQ(run.run(), expected) << threads << " threads";
        EXPECT_EQ(run.msa.strategy, GetParam().reported);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryMethod, MethodAlignment,
    ::testing::Values(
        MethodCase{"linsi", "protein", "L-INS-i"}, MethodCase{"linsi", "dna", "L-INS-i"},
        MethodCase{"einsi", "protein", "E-INS-i"}, MethodCase{"einsi", "dna", "E-INS-i"},
        MethodCase{"ginsi", "protein", "G-INS-i"}, MethodCase{"ginsi", "dna", "G-INS-i"},
        MethodCase{"fftnsi", "protein", "FFT-NS-i"}, MethodCase{"fftnsi", "dna", "FFT-NS-i"},
        MethodCase{"fftnsi2", "protein", "FFT-NS-i"}, MethodCase{"fftnsi2", "dna", "FFT-NS-i"},
        MethodCase{"fftns2", "protein", "FFT-NS-2"}, MethodCase{"fftns2", "dna", "FFT-NS-2"},
        MethodCase{"fftns2", "pair", "FFT-NS-1"}, MethodCase{"fftns1", "protein", "FFT-NS-1"},
        MethodCase{"fftns1", "dna", "FFT-NS-1"}, MethodCase{"nwns2", "protein", "NW-NS-2"},
        MethodCase{"nwns2", "dna", "NW-NS-2"}, MethodCase{"nwnsi", "protein", "NW-NS-i"},
        MethodCase{"nwnsi", "dna", "NW-NS-i"},
        MethodCase{"parttree", "protein", "FFT-NS-PartTree-1"},
        MethodCase{"parttree", "dna", "FFT-NS-PartTree-1"},
        MethodCase{"parttree", "protein2000", "FFT-NS-PartTree-1"},
        MethodCase{"nwparttree", "protein", "NW-NS-PartTree-1"},
        MethodCase{"nwparttree", "dna1500", "NW-NS-PartTree-1"}),
    [](const ::testing::TestParamInfo<MethodCase>& info) {
        return std::string(info.param.method) + "_" + info.param.family;
    });

TEST(Methods, EachKeyAndNameOnceAndAutoFirst) {
    QStringList keys, names;
    for (const Method& m : methods()) {
        EXPECT_FALSE(keys.contains(m.key)) << m.key.toStdString();
        EXPECT_FALSE(names.contains(m.name)) << m.name.toStdString();
        EXPECT_FALSE(m.advice.isEmpty()) << m.key.toStdString();
        keys << m.key;
        names << m.name;
    }
    EXPECT_EQ(keys, QStringList({"auto", "linsi", "einsi", "ginsi", "fftnsi", "fftnsi2", "fftns2",
                                 "fftns1", "nwns2", "nwnsi", "parttree", "nwparttree"}));
    EXPECT_EQ(findMethod("fftnsi")->programs(), QStringList({"disttbfast", "dndpre", "dvtditr"}));
    EXPECT_EQ(findMethod("einsi")->programs(), QStringList({"tbfast", "dvtditr"}));
    EXPECT_EQ(findMethod("nwparttree")->programs(), QStringList({"splittbfast"}));
    EXPECT_EQ(findMethod("fast"), nullptr);
}

// Distances past half the available memory are said before the run, naming PartTree
// and counting the threads; PartTree itself and inputs that fit say nothing.
TEST(Methods, LargeInputsWarnOfTheDistancesMemoryAndNamePartTree) {
    const qint64 gb = 1000LL * 1000 * 1000;
    const Method& fftns1 = *findMethod("fftns1");
    // Measured (docs/threads.md): 115 MB at 5,000, 435 MB at 10,036, 667 MB there on
    // 2 threads and 1,834 MB on 15; the model errs on the generous side.
    EXPECT_NEAR(double(memoryNeed(fftns1, 5000, 0).resident), 115e6 + 10e6, 20e6);
    EXPECT_NEAR(double(memoryNeed(fftns1, 10036, 0).resident), 435e6, 15e6);
    EXPECT_NEAR(double(memoryNeed(fftns1, 10036, 2).resident), 667e6, 15e6);
    EXPECT_NEAR(double(memoryNeed(fftns1, 10036, 15).resident), 1834e6 + 100e6, 100e6);
    const QString warning = largeInputWarning(80000, "fftns1", 0, 40 * gb);
    EXPECT_TRUE(warning.startsWith("Warning: 80,000 sequences need about 22.4 GB for FFT-NS-1"))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains("PartTree"));
    EXPECT_TRUE(largeInputWarning(80000, "auto", 0, 40 * gb).contains("this strategy"));
    EXPECT_TRUE(largeInputWarning(80000, "parttree", 0, 40 * gb).isEmpty());
    EXPECT_TRUE(largeInputWarning(70000, "fftns1", 0, 40 * gb).isEmpty());  // 17.2 GB: within half
    // The same input on 16 threads needs 11.2 GB more: said, with the threads.
    EXPECT_TRUE(largeInputWarning(70000, "fftns1", 16, 40 * gb)
                    .contains("GB for FFT-NS-1's "
                              "all-against-all "
                              "distances on 16 "
                              "threads"));
    EXPECT_TRUE(largeInputWarning(80000, "fftns1", 0, 0).isEmpty());  // nothing known
    EXPECT_GT(availableMemory(), 0);
}
